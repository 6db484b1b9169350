// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame file's rules: the check word, the order and check tests that the loader
// applies, and a new result's update of the table as another program stored it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/halloffame.h"
#include "tests/support/kvratest.h"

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
        HallOfFame[p - 1] =
            Entry(std::string("P").append(std::to_string(p)).c_str(), uint16_t(22 - 2 * p));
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

TEST(HallFile, AnUpdateTakesTheTableAsAnotherProgramStoredIt) {
    // This program read P1..P10 at its start; another program of the same folder has since
    // stored the table with OTHER in place 4. The game has put this program's new score in
    // place 10 of its own table.
    kvratest::Folder folder;
    kvratest::BootHeadless("");
    FillTable();
    const HallEntry read[10] = {HallOfFame[0], HallOfFame[1], HallOfFame[2], HallOfFame[3],
                                HallOfFame[4], HallOfFame[5], HallOfFame[6], HallOfFame[7],
                                HallOfFame[8], HallOfFame[9]};
    HallEntry stored[10];
    std::memcpy(stored, read, sizeof stored);
    std::memmove(stored + 4, stored + 3, 6 * sizeof(HallEntry));
    stored[3] = Entry("OTHER", 15);
    struct Case {
        const char* what;
        std::string file;  // KVRA.HI as stored now
        uint16_t score;
        bool earns;
        std::string table;  // the table to save: the names, place 1 first
    } const kCases[] = {
        {"the stored table", std::string(reinterpret_cast<const char*>(stored), 250), 17, true,
         "P1 P2 P3 OTHER P4 P5 P6 P7 P8 P9"},
        {"a score the stored table has no place for",
         std::string(reinterpret_cast<const char*>(stored), 250), 3, false,
         "P1 P2 P3 OTHER P4 P5 P6 P7 P8 P9"},
        {"a stored table that fails the checks", std::string(250, 'x'), 3, true,
         "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
        {"a short one", "short", 3, true, "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::memcpy(HallOfFame, read, sizeof read);
        HallOfFame[9].score = c.score;
        kvratest::WriteFile("KVRA.HI", c.file);
        EXPECT_EQ(BeginHallOfFameUpdate(c.score), c.earns);
        std::string names;
        for (const HallEntry& e : HallOfFame) {
            names += std::string(reinterpret_cast<const char*>(e.name), e.nameLength) + " ";
        }
        EXPECT_EQ(names, c.table + " ");
        // Where it earns a place, it stands in place 10 for the entry to move it up.
        EXPECT_EQ(HallOfFame[9].score, c.earns ? c.score : stored[9].score);
        FinishHallOfFameUpdate();
        EXPECT_EQ(kvratest::ReadFile("KVRA.HI"),
                  std::string(reinterpret_cast<const char*>(HallOfFame), 250));
    }
}
