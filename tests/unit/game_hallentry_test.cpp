// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame entry's rules: the place a new score earns and the insert into the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/hallentry.h"
#include "game/halloffame.h"

namespace {

// Scores 20, 18, ... 2 under the names P1 .. P10, the rest of each name field dots.
void FillTable() {
    for (int p = 1; p <= 10; ++p) {
        HallEntry& place = HallOfFame[p - 1];
        const std::string name = std::string("P").append(std::to_string(p));
        std::memset(&place, '.', sizeof place);
        place.nameLength = uint8_t(name.size());
        std::memcpy(place.name, name.data(), name.size());
        place.score = uint16_t(22 - 2 * p);
    }
    SetHallCheckWords();
}

}  // namespace

TEST(HallEntry, PlaceOfANewScore) {
    struct Case {
        uint16_t score;
        int place;
    } cases[] = {
        {100, 1}, {21, 1}, {20, 2},  // equal to place 1: the older entry stays above
        {14, 5},                     // equal to place 4, above place 5
        {13, 5},  {5, 9},  {4, 10},  // equal to place 9 (and above the old place 10)
        {3, 10},
    };
    for (const Case& c : cases) {
        FillTable();
        HallOfFame[9].score = c.score;  // the game stores the new score in place 10 first
        EXPECT_EQ(HallPlace(c.score), c.place) << c.score;
    }
}

TEST(HallEntry, InsertMovesTheLowerPlacesDownAndDropsTheLast) {
    FillTable();
    HallOfFame[9].score = 99;
    InsertHallEntry(1, "NEW", 99);
    SetHallCheckWords();
    EXPECT_EQ(HallOfFame[0].nameLength, 3);
    EXPECT_EQ(std::memcmp(HallOfFame[0].name, "NEW", 3), 0);
    EXPECT_EQ(+HallOfFame[0].score, 99);  // a copy: the packed field is not aligned
    for (int p = 2; p <= 10; ++p) {
        const std::string old = std::string("P").append(std::to_string(p - 1));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(HallOfFame[p - 1].name),
                              HallOfFame[p - 1].nameLength),
                  old);
        EXPECT_EQ(+HallOfFame[p - 1].score, 22 - 2 * (p - 1));
    }
    EXPECT_TRUE(HallOrderValid(HallOfFame));
    EXPECT_TRUE(HallChecksValid(HallOfFame));
}

TEST(HallEntry, InsertAtTheLastPlaceKeepsTheRestOfTheNameField) {
    FillTable();
    std::memcpy(HallOfFame[9].name, "LONGERNAME", 10);
    HallOfFame[9].nameLength = 10;
    HallOfFame[9].score = 3;
    InsertHallEntry(10, "AB", 3);
    EXPECT_EQ(HallOfFame[9].nameLength, 2);
    // Only the name's own bytes are written: the rest of the field is as it was.
    EXPECT_EQ(std::memcmp(HallOfFame[9].name, "ABNGERNAME", 10), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HallOfFame[8].name), 2), "P9");
}
