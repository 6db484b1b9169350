// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SOUNDS.CFG on any contents: the kit's loader, then the kit started and closed with what
// it loaded, as the game does; every failure is an error code, never a crash.
#include "sound/kit.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::WriteInput("SOUNDS.CFG", data, size);
    KitReset();
    if (KitLoadConfig("SOUNDS.CFG") == 0 && KitInit() == 0) {
        KitOpenChannels(4);
        KitClose();
    }
    return 0;
}
