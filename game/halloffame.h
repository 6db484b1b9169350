// The hall of fame file: the ten-place table in memory and KVRA.HI on disk.
//
// Owns: HallOfFame and the file KVRA.HI. Used by: the start-up (LoadHallOfFame), the game
// (the score of place 10), the hall of fame screen and entry.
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

// Places 1 (best) to 10 are indexes 0 to 9.
extern HallEntry HallOfFame[10];

void LoadHallOfFame();
void CreateDefaultHallOfFame();
void SaveHallOfFame();
