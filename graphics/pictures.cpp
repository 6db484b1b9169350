// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Picture files and the run-length decoder. The three standing buffers are filled from the
// bound picture files; BoardBuffer is the scratch space for both coded ones, so the raw
// board is read last.
#include "graphics/pictures.h"

#include <new>
#include <string>

#include "platform/pc.h"

uint8_t* MenuBuffer = nullptr;
uint8_t* BoardBuffer = nullptr;
uint8_t* EndBuffer = nullptr;

namespace {

// A Pascal-style file variable: a name bound at start-up and a handle while it is open.
struct BoundFile {
    const char* name;
    pc::FileHandle handle;
    bool open;
};

BoundFile BoardPictureFile{nullptr, 0, false};
BoundFile MenuPictureFile{nullptr, 0, false};
BoundFile EndPictureFile{nullptr, 0, false};

// Reads exactly `size` bytes; an open or read failure, or a file that ends early (a disk
// read error), ends the program with the I/O error report.
void ReadExactly(pc::FileHandle handle, uint8_t* buffer, uint32_t size, const std::string& place) {
    std::size_t got = 0;
    int error = pc::FileRead(handle, buffer, size, got);
    if (error != 0) pc::RuntimeError(error, place);
    if (got != size) pc::RuntimeError(pc::kReadFault, place);
}

void Reopen(BoundFile& file, const std::string& place) {
    if (file.open) {
        pc::FileClose(file.handle);
        file.open = false;
    }
    // Reading a file that was never bound is "file not open", as the run-time library says.
    if (file.name == nullptr) pc::RuntimeError(pc::kNotOpen, place);
    int error = pc::FileOpen(file.name, pc::OpenMode::Read, file.handle);
    if (error != 0) pc::RuntimeError(error, place);
    file.open = true;
}

void Close(BoundFile& file) {
    if (!file.open) return;
    file.open = false;
    int error = pc::FileClose(file.handle);
    if (error != 0) pc::RuntimeError(error, std::string("ClosePictureFiles ") + file.name);
}

void Refill(BoundFile& file, uint8_t* buffer, uint32_t size) {
    std::string place = std::string("ReloadPictures ") + (file.name ? file.name : "");
    Reopen(file, place);
    ReadExactly(file.handle, buffer, size, place);
}

}  // namespace

bool AllocatePictureBuffers() {
    MenuBuffer = new (std::nothrow) uint8_t[kFrameSize]();
    BoardBuffer = new (std::nothrow) uint8_t[kFrameSize]();
    EndBuffer = new (std::nothrow) uint8_t[kFrameSize]();
    return MenuBuffer && BoardBuffer && EndBuffer;
}

void FreePictureBuffers() {
    delete[] MenuBuffer;
    delete[] BoardBuffer;
    delete[] EndBuffer;
    MenuBuffer = BoardBuffer = EndBuffer = nullptr;
}

void DecodePicture(const uint8_t* source, uint8_t* target) {
    // The positions run on from row to row; only the row's pixel count starts again, so a
    // run that crosses a row end pushes the rest of the picture along. Whatever would land
    // past the 64000th pixel is dropped, and a source exhausted before the 200th row ends
    // the decoding, since the buffer holds no more.
    uint32_t in = 0;
    uint32_t out = 0;
    for (int row = 0; row < kScreenHeight; ++row) {
        int count = 0;
        while (count < kScreenWidth) {
            if (in >= uint32_t(kFrameSize)) return;
            uint8_t code = source[in];
            if (code >= 0xC0) {
                int length = code & 0x3F;
                ++in;
                if (in >= uint32_t(kFrameSize)) return;
                uint8_t value = source[in];
                for (int i = 0; i < length; ++i, ++out)
                    if (out < uint32_t(kFrameSize)) target[out] = value;
                count += length;
            } else {
                if (out < uint32_t(kFrameSize)) target[out] = code;
                ++out;
                ++count;
            }
            ++in;
        }
    }
}

void BindPictureFiles() {
    BoardPictureFile.name = "pict.1";
    MenuPictureFile.name = "pict.2";
    EndPictureFile.name = "pict.6";
}

void ReloadPictures() {
    Refill(MenuPictureFile, BoardBuffer, kMenuPictureSize);
    DecodePicture(BoardBuffer, MenuBuffer);
    Refill(EndPictureFile, BoardBuffer, kEndPictureSize);
    DecodePicture(BoardBuffer, EndBuffer);
    Refill(BoardPictureFile, BoardBuffer, kBoardPictureSize);
}

void ClosePictureFiles() {
    Close(EndPictureFile);
    Close(MenuPictureFile);
    Close(BoardPictureFile);
}

void ReadPictureFile(const char* name, uint8_t* buffer, uint32_t size) {
    std::string place = std::string("ReadPictureFile ") + name;
    pc::FileHandle handle;
    int error = pc::FileOpen(name, pc::OpenMode::Read, handle);
    if (error != 0) pc::RuntimeError(error, place);
    ReadExactly(handle, buffer, size, place);
    error = pc::FileClose(handle);
    if (error != 0) pc::RuntimeError(error, place);
}
