// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame loader on any KVRA.HI, and the hall of fame screen drawing what it kept:
// the table in use always passes both checks, and no name is drawn past its field.
#include "game/halloffame.h"
#include "game/hallscreen.h"
#include "platform/machine/backend.h"
#include "tests/fuzz/fuzz.h"

namespace {
void PressSpace() {
    pc::PushKeystroke(' ', 57);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::WriteInput("KVRA.HI", data, size);
    LoadHallOfFame();
    fuzz::Require(HallOrderValid(HallOfFame), "the table in use is in order");
    fuzz::Require(HallChecksValid(HallOfFame), "the table in use has right check words");
    // The screen draws the table and its stars until a key comes: the next tick gives one.
    pc::SetVideoMode(0x13);
    const pc::InterruptHandler saved = pc::GetVector(0x1C);
    pc::SetVector(0x1C, &PressSpace);
    ShowHallOfFame();
    pc::SetVector(0x1C, saved);
    return 0;
}
