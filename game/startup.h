// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game program's start: the start-up sequence into the main menu, and the data-file
// checks.
//
// Owns: NoSoundConfig. Used by: main().
#pragma once

#include <cstdint>

// The 14 bytes of SOUNDS.CFG that mean "no sound card".
extern const uint8_t NoSoundConfig[14];

// The whole start-up, then the main menu (which never returns).
void RunGame();
void CheckDataFiles();
void CheckFile(const char* name, uint32_t size);
