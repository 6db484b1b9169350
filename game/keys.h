// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's keys: KeyLetters, the file KEYS, the key setup screen and FlushKeys.
//
// Owns: KeyLetters and the file KEYS. Used by: the start-up, the menu and every screen that
// throws away early keys, the game (which fills positions 5 to 8).
#pragma once

#include <cstdint>

// The file, in the game folder.
constexpr const char* kKeysFile = "KEYS";

// The key table's positions 1..8 are indexes 0..7: the capitals for red, green, blue and
// yellow, then their small letters.
extern uint8_t KeyLetters[8];

// Loads KEYS at start-up; a file that is not four capitals is replaced by the defaults.
void LoadKeyLetters();
// A, S, D, F in memory and in KEYS; a failed write ends the program with the I/O error report.
void WriteDefaultKeys();
// The key setup screen of the menu: four new letters, then KEYS is written.
void KeySetup();
// Throws away up to 15 waiting key codes (an extended key counts as two); never waits.
void FlushKeys();
