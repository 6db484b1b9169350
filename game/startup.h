// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game program's start: the start-up sequence into the main menu, and the data-file
// checks.
//
// Owns: nothing. Used by: main().
#pragma once

#include <cstdint>

// The whole start-up, then the main menu (which never returns).
void RunGame();
// Checks SOUNDS.CFG and the data files (the sound files only for a card), allocates the
// picture buffers and makes the missing record files; true when SOUNDS.CFG names a card.
bool CheckDataFiles();
void CheckFile(const char* name, uint32_t size);
