// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game folder's 13 data files, their names and exact sizes, in the order the start-up
// checks them: the one table of them. The start-up check and the picture readers take the
// sizes from here, the data generator writes every file at its size, and the build reads
// the names from this header to know which files the generator makes. It stands with the
// pictures because the picture loader is the lowest layer that reads data files.
//
// Owns: the table. Used by: the start-up check, graphics/pictures, the data generator
// (tools/), the build (tools/CMakeLists.txt), the tests.
#pragma once

#include <cstdint>

struct DataFile {
    const char* name;  // as the start-up check spells it
    uint32_t size;     // in bytes, exactly
};

// Each entry on a line of its own, `    {"NAME", SIZE},`: the build reads the names so.
constexpr DataFile kDataFiles[] = {
    {"PICT.1", 64000},   // the game board, raw
    {"PICT.2", 7029},    // the main menu, run-length coded (as the other pictures)
    {"PICT.3", 9924},    // the credits backdrop
    {"PICT.5", 7747},    // the intro
    {"PICT.6", 27989},   // game over
    {"PICT.7", 7925},    // the first story picture
    {"PICT.8", 4256},    // the second story picture
    {"SND.1", 770},      // the button beep, 8-bit unsigned
    {"SND.2", 13318},    // the intro's alarm
    {"SONG.1", 92148},   // the menu's song, a ProTracker module (as the other songs)
    {"SONG.2", 180880},  // the game's
    {"SONG.3", 172688},  // game over's
    {"SONG.4", 89610},   // the hall of fame's
};
constexpr int kDataFileCount = int(sizeof kDataFiles / sizeof kDataFiles[0]);
static_assert(kDataFileCount == 13);

// The files by their place in the table.
enum DataFileId : int {
    kPict1,
    kPict2,
    kPict3,
    kPict5,
    kPict6,
    kPict7,
    kPict8,
    kSnd1,
    kSnd2,
    kSong1,
    kSong2,
    kSong3,
    kSong4,
};
// The pictures come first; the start-up checks the sound files only when a card is in use.
constexpr int kPictureFileCount = kSnd1;
