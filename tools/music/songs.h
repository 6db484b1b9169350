// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The four songs, each written as a score with the toolkit of score.h and instruments of
// instruments.h, and made into a module file of exactly the given size.
//
// Used by: tools/music/songs.cpp (MakeSong).
#pragma once

#include <cstddef>

#include "generator.h"

Bytes MakeMenuSong(size_t size);  // SONG.1: the station at night
Bytes MakeGameSong(size_t size);  // SONG.2: the race against the reactor
Bytes MakeEndSong(size_t size);   // SONG.3: game over
Bytes MakeHallSong(size_t size);  // SONG.4: the hall of fame
