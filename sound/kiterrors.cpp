// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sound/kiterrors.h"

#include <cstddef>

namespace {

// One row of the message table. The code is read only by the compile-time order check; the lookup
// goes by position alone.
struct Message {
    KitErrorCode code;
    const char* text;
};

// Indexed directly by code, so a row's place must equal its enum value: kKitHardwareFailure is 21
// and sits at index 21. A new code needs its row at the same place here as in the enum.
constexpr Message kMessages[] = {
    {kKitOk, "OK"},
    {kKitUndefinedError, "Undefined error"},
    {kKitOutOfMemory, "Out of conventional memory"},
    {kKitHeapCorrupted, "Conventional memory heap corrupted"},
    {kKitInvalidMemoryBlock, "Invalid conventional memory block"},
    {kKitOutOfEms, "Out of EMS memory"},
    {kKitEmsHeapCorrupted, "EMS memory heap corrupted"},
    {kKitInvalidEmsBlock, "Invalid EMS memory block"},
    {kKitEmmFailure, "Expanded Memory Manager failure"},
    {kKitOutOfCardMemory, "Out of soundcard memory"},
    {kKitCardHeapCorrupted, "Soundcard memory heap corrupted"},
    {kKitInvalidCardBlock, "Invalid soundcard memory block"},
    {kKitOutOfHandles, "Out of instrument handles"},
    {kKitCannotOpenFile, "Unable to open file"},
    {kKitCannotReadFile, "Unable to read file"},
    {kKitInvalidModule, "Invalid module file"},
    {kKitInvalidInstrument, "Invalid instrument in module"},
    {kKitInvalidPattern, "Invalid pattern data in module"},
    {kKitInvalidChannel, "Invalid channel number"},
    {kKitInvalidHandle, "Invalid instrument handle"},
    {kKitChannelsNotOpen, "Sound Device channels not open"},
    {kKitHardwareFailure, "Sound Device hardware failure"},
    {kKitInvalidArguments, "Invalid function arguments"},
    {kKitFileNotFound, "File does not exist"},
    {kKitInvalidFileHandle, "Invalid file handle"},
    {kKitAccessDenied, "Access denied"},
    {kKitFileExists, "File exists"},
    {kKitTooManyFiles, "Too many open files"},
    {kKitDiskFull, "Disk full"},
    {kKitEndOfFile, "Unexpected end of file"},
    {kKitInvalidPath, "Invalid path"},
    {kKitCannotWriteFile, "Unable to write file"},
    {kKitVdsLockFailure, "Unable to lock Virtual DMA buffer"},
    {kKitNoVds, "Unable to use Virtual DMA Services"},
    {kKitVdsVersion, "Invalid Virtual DMA Service version"},
    {kKitDpmiFailure, "DPMI failure"},
    {kKitInvalidSegment, "Invalid segment descriptor"},
    {kKitOutOfResources, "Out of system resources"},
};

// Compares each row's code with its index, so two swapped rows or one inserted out of turn stop
// the build instead of giving wrong messages.
constexpr bool EveryMessageAtItsCode() {
    for (std::size_t i = 0; i < sizeof kMessages / sizeof kMessages[0]; ++i) {
        if (kMessages[i].code != int(i)) return false;
    }
    return true;
}
// The order check alone would pass a table that lacks its last rows; this keeps index 37, the
// highest code, inside the array.
static_assert(sizeof kMessages / sizeof kMessages[0] == kKitErrorCount,
              "one message for every code");
static_assert(EveryMessageAtItsCode(), "the messages in the order of their codes");

}  // namespace

// Returns a string literal, valid for the whole run and not to be freed.
const char* KitErrorMessage(int code) {
    // Both bounds matter because code is a plain int: -1 and 38 (kKitErrorCount itself) both get
    // the text of row 1.
    if (code < 0 || code >= kKitErrorCount) return kMessages[kKitUndefinedError].text;
    return kMessages[code].text;
}
