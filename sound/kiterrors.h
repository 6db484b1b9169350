// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound kit's error codes: every kit and device operation returns one, kKitOk for
// success; KitError writes the message of any other. The codes and their 38 messages are
// the kit's own numbering, kept as the programs and their users know them.
//
// Owns: the message table (kiterrors.cpp, checked against this enum when it compiles).
// Used by: every part of the kit; the programs through kit.h.
#pragma once

enum KitErrorCode : int {
    kKitOk = 0,
    kKitUndefinedError,
    kKitOutOfMemory,
    kKitHeapCorrupted,
    kKitInvalidMemoryBlock,
    kKitOutOfEms,
    kKitEmsHeapCorrupted,
    kKitInvalidEmsBlock,
    kKitEmmFailure,
    kKitOutOfCardMemory,
    kKitCardHeapCorrupted,
    kKitInvalidCardBlock,
    kKitOutOfHandles,
    kKitCannotOpenFile,
    kKitCannotReadFile,
    kKitInvalidModule,
    kKitInvalidInstrument,
    kKitInvalidPattern,
    kKitInvalidChannel,
    kKitInvalidHandle,
    kKitChannelsNotOpen,
    kKitHardwareFailure,
    kKitInvalidArguments,
    kKitFileNotFound,
    kKitInvalidFileHandle,
    kKitAccessDenied,
    kKitFileExists,
    kKitTooManyFiles,
    kKitDiskFull,
    kKitEndOfFile,
    kKitInvalidPath,
    kKitCannotWriteFile,
    kKitVdsLockFailure,
    kKitNoVds,
    kKitVdsVersion,
    kKitDpmiFailure,
    kKitInvalidSegment,
    kKitOutOfResources,
    kKitErrorCount  // not a code: the number of codes
};

// The message of a code; "Undefined error" for a number that is no code.
const char* KitErrorMessage(int code);
