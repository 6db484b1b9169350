// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame entry after a good game: the place, the name, the insert and the save.
//
// Used by: the game, after a lost game whose score beats place 10 (the game has stored the
// score in place 10 already).
#pragma once

#include <cstdint>
#include <string>

void EnterHallOfFame();
// The congratulation screen for place 1..10; returns the typed name (at most 19 capitals and
// blanks; " " when nothing was typed).
std::string AskPlayerName(int place);

// The place a score earns: 1 plus the number of places 1 to 9 that hold at least as much,
// so an older equal score stays above.
int HallPlace(uint16_t score);
// Moves places P..9 down one, drops the old place 10, and puts the name and score at P.
void InsertHallEntry(int place, const std::string& name, uint16_t score);
