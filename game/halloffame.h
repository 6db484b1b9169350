// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame file: the ten-place table in memory and KVRA.HI on disk.
//
// Owns: HallOfFame and the file KVRA.HI. Used by: the start-up (LoadHallOfFame), the game
// (the score of place 10), the hall of fame screen and entry (the update with a new result).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct HallEntry {
    uint8_t nameLength;  // 0..20
    uint8_t name[20];    // code page 437; only the first nameLength bytes are the name
    uint16_t score;      // little-endian on disk, as in memory on this host
    uint16_t check;      // (score + name[0]) mod 65536
};
#pragma pack(pop)
static_assert(sizeof(HallEntry) == 25, "a place is 25 bytes in memory and in the file");

// The file, in the game folder.
constexpr const char* kHallFile = "KVRA.HI";
constexpr int kHallPlaces = 10;
constexpr int kHallFileSize = kHallPlaces * sizeof(HallEntry);  // 250

// Places 1 (best) to 10 are indexes 0 to 9.
extern HallEntry HallOfFame[10];

// Reads and checks KVRA.HI at start-up; a missing, short or invalid file is replaced by the
// default table (an invalid one with the cheat message on the console).
void LoadHallOfFame();
// The default table in memory and on disk.
void CreateDefaultHallOfFame();
// Writes the table as it stands; a failure ends the program with the I/O error report.
void SaveHallOfFame();

// A new result's update of the table, made with another program of the same game folder in
// mind (the installed game started twice): the table in memory is the one read at the
// start, and what the other program saved since must not be lost. KVRA.HI is locked, and
// the table as stored now takes the place of the one in memory when it passes the checks
// (else the table in memory stays). True when `score` earns a place in the table then; it
// stands in place 10, as the game puts it there.
bool BeginHallOfFameUpdate(uint16_t score);
// Saves the table and ends the update.
void FinishHallOfFameUpdate();

// The rules the loader enforces, for one place and for the whole table.
uint16_t HallCheckWord(const HallEntry& entry);
void SetHallCheckWords();
// True when the scores do not rise down the table and every check word is right.
bool HallOrderValid(const HallEntry* table);
bool HallChecksValid(const HallEntry* table);
