// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame file's rules: the check word, and the order and check tests that the
// loader applies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/halloffame.h"

namespace {

HallEntry Entry(const char* name, uint16_t score) {
    HallEntry entry;
    std::memset(&entry, '.', sizeof entry);
    entry.nameLength = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(entry.name, name, entry.nameLength);
    entry.score = score;
    entry.check = HallCheckWord(entry);
    return entry;
}

// Scores 20, 18, ... 2 under the names P1 .. P10.
void FillTable() {
    for (int p = 1; p <= 10; ++p) {
        HallOfFame[p - 1] = Entry(("P" + std::to_string(p)).c_str(), uint16_t(22 - 2 * p));
    }
}

}  // namespace

TEST(HallFile, CheckWordIsScorePlusFirstNameByteModulo65536) {
    struct Case {
        uint16_t score;
        uint8_t length, first;
        uint16_t check;
    } cases[] = {
        {20, 9, 'T', 104},
        {65535, 1, 'A', 64},  // the sum wraps
        {0, 0, 0, 0},
        {7, 0, 'Q', 7 + 'Q'},  // a name of length 0 still counts the byte after the length
        {100, 3, 0xFF, 355},   // the byte is unsigned
    };
    for (const Case& c : cases) {
        HallEntry entry{};
        entry.nameLength = c.length;
        entry.name[0] = c.first;
        entry.score = c.score;
        EXPECT_EQ(HallCheckWord(entry), c.check) << c.score << " " << int(c.first);
    }
}

TEST(HallFile, OrderAllowsEqualScoresButNotARise) {
    FillTable();
    EXPECT_TRUE(HallOrderValid(HallOfFame));
    HallOfFame[4].score = HallOfFame[3].score;  // places 4 and 5 equal
    EXPECT_TRUE(HallOrderValid(HallOfFame));
    FillTable();
    HallOfFame[3].score = uint16_t(HallOfFame[2].score + 1);  // place 4 above place 3
    EXPECT_FALSE(HallOrderValid(HallOfFame));
    FillTable();
    HallOfFame[9].score = 65535;  // unsigned: a huge last score rises too
    EXPECT_FALSE(HallOrderValid(HallOfFame));
}

TEST(HallFile, OnlyTheFirstNameByteEntersTheCheck) {
    FillTable();
    EXPECT_TRUE(HallChecksValid(HallOfFame));
    HallOfFame[6].name[1] = 'Z';
    HallOfFame[6].name[15] = 'Z';
    EXPECT_TRUE(HallChecksValid(HallOfFame));
    HallOfFame[6].name[0] = 'Q';
    EXPECT_FALSE(HallChecksValid(HallOfFame));
    FillTable();
    HallOfFame[9].check = uint16_t(HallOfFame[9].check + 1);
    EXPECT_FALSE(HallChecksValid(HallOfFame));
}
