// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The key letters' loader on any KEYS: the game's keys are always four capitals.
#include "game/keys.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::WriteInput("KEYS", data, size);
    LoadKeyLetters();
    for (int i = 0; i < 4; ++i) {
        fuzz::Require(KeyLetters[i] >= 'A' && KeyLetters[i] <= 'Z', "a key letter is a capital");
    }
    return 0;
}
