// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// ReloadPictures on any contents of its three files at their checked sizes (the start-up
// lets no other size through): the input is PICT.2, PICT.6 and PICT.1 one after the other,
// each cut or padded with zeros to its size.
#include <cstring>
#include <vector>

#include "graphics/pictures.h"
#include "tests/fuzz/fuzz.h"

namespace {

// Writes the next `fileSize` bytes of the input (zeros past its end) as the file.
void WritePart(const char* name, const uint8_t*& data, std::size_t& size, uint32_t fileSize) {
    std::vector<uint8_t> bytes(fileSize, 0);
    const std::size_t n = size < fileSize ? size : fileSize;
    std::memcpy(bytes.data(), data, n);
    data += n;
    size -= n;
    fuzz::WriteInput(name, bytes.data(), bytes.size());
}

std::vector<uint8_t> Copy(const uint8_t* buffer) {
    return std::vector<uint8_t>(buffer, buffer + kFrameSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::Require(AllocatePictureBuffers(), "the picture buffers can be had");
        BindPictureFiles();
        return true;
    }();
    (void)ready;
    WritePart("PICT.2", data, size, kMenuPictureSize);
    WritePart("PICT.6", data, size, kEndPictureSize);
    std::vector<uint8_t> board(kBoardPictureSize, 0);
    std::memcpy(board.data(), data, size < kBoardPictureSize ? size : kBoardPictureSize);
    WritePart("PICT.1", data, size, kBoardPictureSize);

    // A coded picture that ends early decodes on into what the board buffer held after its
    // file's bytes: after one reload that is the board, as here, so that every reload gives
    // the same buffers.
    std::memcpy(BoardBuffer, board.data(), kFrameSize);
    ReloadPictures();
    fuzz::Require(Copy(BoardBuffer) == board, "the board buffer holds PICT.1 byte for byte");
    const std::vector<uint8_t> menu = Copy(MenuBuffer), end = Copy(EndBuffer);
    ReloadPictures();
    fuzz::Require(Copy(MenuBuffer) == menu && Copy(EndBuffer) == end,
                  "a second reload gives the same pictures");
    return 0;
}
