// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The scan codes of characters: the key of the PC keyboard (set 1, the US layout the BIOS
// assumes) that types a character, so that a keystroke a backend makes from a character
// carries the scan code the BIOS would keep with it.
//
// Owns: the one character-to-scan-code map. Used by: the sdl, terminal and headless backends.
#pragma once

#include <cstdint>

namespace pc {

// The key of `c`, shifted or not: printable ASCII, Esc, Backspace, Tab, Enter (CR), and the
// codes 1 to 26 of Ctrl with a letter; 0 for every other code.
uint8_t ScanOfCharacter(uint8_t c);

}  // namespace pc
