// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The run-length decoder on any coded picture: the source is a full 64000-byte buffer whose
// first bytes are the input (the rest zero), the target a frame; neither is overrun.
#include <cstring>
#include <memory>

#include "graphics/pictures.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Exactly 64000 bytes each, on the heap, so that a read or write past either is seen.
    std::unique_ptr<uint8_t[]> source(new uint8_t[kFrameSize]());
    std::unique_ptr<uint8_t[]> target(new uint8_t[kFrameSize]());
    std::memcpy(source.get(), data, size < kFrameSize ? size : kFrameSize);
    DecodePicture(source.get(), target.get());
    return 0;
}
