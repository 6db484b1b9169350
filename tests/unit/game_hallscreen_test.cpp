// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame screen's stars: where PlaceStar puts them, their flight in signed 16-bit
// arithmetic, and the columns of the scores.
#include <gtest/gtest.h>

#include "game/hallscreen.h"
#include "platform/pc.h"

TEST(HallStars, PlacedStarsStayInRangeAndAwayFromTheCentre) {
    pc::SetRandSeed(99);
    for (int n = 0; n < 5000; ++n) {
        Star star{};
        PlaceStar(star);
        ASSERT_GE(star.sx, -50);
        ASSERT_LE(star.sx, 50);
        ASSERT_GE(star.sy, -50);
        ASSERT_LE(star.sy, 49);
        ASSERT_GE(star.z, 100);
        ASSERT_LE(star.z, 299);
        const bool nearCentre = star.sx > -16 && star.sx < 16 && star.sy > -10 && star.sy < 10;
        ASSERT_FALSE(nearCentre) << star.sx << "," << star.sy;
    }
}

TEST(HallStars, AStarFromTheLeftEdgeIsReplacedWhenItReachesXOne) {
    Star star{-50, 0, 299, 0};
    int16_t x = 0, y = 0;
    int frames = 0;
    for (;;) {
        const int16_t zBefore = star.z;
        MoveStar(star, x, y);
        ++frames;
        if (zBefore + 10 == 639) {
            EXPECT_EQ(x, 1);  // -50 * 639 / 200 truncates to -159
            EXPECT_EQ(y, 100);
            // Re-placed in the same frame: a new depth and direction.
            EXPECT_GE(star.z, 100);
            EXPECT_LE(star.z, 299);
            break;
        }
        ASSERT_GE(x, 2) << "z " << star.z;
        ASSERT_EQ(star.sx, -50);
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 34);
}

TEST(HallStars, ProductsStayInsideSixteenBitsForEveryPlacedStar) {
    // Every direction PlaceStar can give, from the deepest start, flown until re-placed:
    // the dot never jumps across the screen as a wrapped product would make it.
    for (int sx = -50; sx <= 50; ++sx) {
        for (int sy = -50; sy <= 49; ++sy) {
            if (sx > -16 && sx < 16 && sy > -10 && sy < 10) continue;
            Star star{int16_t(sx), int16_t(sy), 299, 0};
            for (int frame = 0; frame < 400; ++frame) {
                const int32_t z = star.z + 10;
                int16_t x, y;
                MoveStar(star, x, y);
                ASSERT_LE(std::abs(sx * z), 32767) << sx << "," << sy;
                ASSERT_LE(std::abs(sy * z), 32767) << sx << "," << sy;
                if (x < 2 || x > 318 || y < 2 || y > 198) {
                    ASSERT_GE(x, -1);
                    ASSERT_LE(x, 321);
                    ASSERT_GE(y, -1);
                    ASSERT_LE(y, 201);
                    break;
                }
                ASSERT_LT(frame, 399) << "never left the field";
            }
        }
    }
}

TEST(HallStars, ScoreColumns) {
    EXPECT_EQ(ScoreColumn(0), 243);
    EXPECT_EQ(ScoreColumn(9), 243);
    EXPECT_EQ(ScoreColumn(10), 235);
    EXPECT_EQ(ScoreColumn(150), 235);
}
