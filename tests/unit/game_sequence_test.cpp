// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sequence game's rules: the colour after a repeat, the sequence itself, how long each
// step is shown, which key means which lamp, and the lamps' palette runs.
#include <gtest/gtest.h>

#include "game/keys.h"
#include "game/sequence.h"
#include "graphics/palettes.h"
#include "graphics/screen.h"
#include "platform/pc.h"

// A draw r of 0 to 3 picks red, green, blue or yellow. If that equals the previous colour, the
// next one in this order is taken instead, and yellow wraps round to red: after blue, r = 2 gives
// yellow.
TEST(Sequence, ARepeatedColourTakesTheNextInTheCycle) {
    // A previous code of 0 stands for no colour before, so here r alone decides.
    struct Case {
        uint8_t previous;
        uint16_t r;
        uint8_t code;
    } cases[] = {
        {0, 0, kRedLamp},           {0, 1, kGreenLamp},         {0, 2, kBlueLamp},
        {0, 3, kYellowLamp},        {kRedLamp, 1, kGreenLamp},  {kRedLamp, 3, kYellowLamp},
        {kRedLamp, 0, kGreenLamp},  {kGreenLamp, 1, kBlueLamp}, {kBlueLamp, 2, kYellowLamp},
        {kYellowLamp, 3, kRedLamp},
    };
    for (const auto& c : cases) {
        // The cast prints the code as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(NextLampCode(c.previous, c.r), c.code) << int(c.previous) << " " << c.r;
    }
}

TEST(Sequence, NoTwoConsecutiveStepsShareAColour) {
    int follows[4][4] = {};
    // Fixed seeds keep the counts repeatable, and the steps of all four sequences are added up in
    // one table.
    for (uint32_t seed : {1u, 12345u, 0xDEADBEEFu, 7u}) {
        pc::SetRandSeed(seed);
        MakeSequence();
        for (int i = 0; i < kSequenceSteps; ++i) {
            const uint8_t code = Sequence[i];
            // This must stop the test on failure: the code becomes an array index below, and an
            // unknown one could reach outside the table.
            ASSERT_TRUE(code == kRedLamp || code == kGreenLamp || code == kBlueLamp ||
                        code == kYellowLamp)
                << int(code);
            if (i > 0) {
                ASSERT_NE(code, Sequence[i - 1]) << "step " << i + 1;
                // Codes lie 20 apart, one palette run per lamp, so (code - 1) / 20 gives 0 to 3 in
                // cycle order; a code of 21 gives 1.
                ++follows[(Sequence[i - 1] - 1) / 20][(code - 1) / 20];
            }
        }
    }
    // The next colour of the cycle follows about half the time.
    int next = 0, all = 0;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            all += follows[a][b];
            if (b == (a + 1) % 4) next += follows[a][b];
        }
    }
    // Two of the four draws lead to the next colour, its own and the repeated one, hence about 50
    // percent. The division drops the fraction, so at least 36 percent is needed here.
    EXPECT_GT(next * 100 / all, 35);
    EXPECT_LT(next * 100 / all, 65);
}

// The length drops by one at each multiple of 15 and reaches 0 at step 150.
TEST(Sequence, StepLengths) {
    struct Case {
        uint16_t step, passes;
    } cases[] = {{1, 10},  {14, 10}, {15, 9},  {29, 9},  {30, 8}, {104, 4},
                 {105, 3}, {134, 2}, {135, 1}, {149, 1}, {150, 0}};
    for (const auto& c : cases) EXPECT_EQ(StepLength(c.step), c.passes) << c.step;
    unsigned total = 0;
    for (uint16_t step = 1; step <= 149; ++step) total += StepLength(step);
    // Steps 1 to 14 give 14 * 10 = 140, and the nine groups of 15 after them give 15 * (9 + 8 +
    // ... + 1) = 675.
    EXPECT_EQ(total, 815u);
}

TEST(Sequence, KeysMeanTheirLampInEitherCase) {
    const uint8_t letters[8] = {'A', 'S', 'D', 'F', 'a', 's', 'd', 'f'};
    // KeyColourOf depends on this shared table, so the test sets it first: four capitals in lamp
    // order, then their small letters.
    std::copy(letters, letters + 8, KeyLetters);
    struct Case {
        uint8_t key, code;
    } cases[] = {
        {'A', kRedLamp},
        {'a', kRedLamp},
        {'S', kGreenLamp},
        {'s', kGreenLamp},
        {'D', kBlueLamp},
        {'f', kYellowLamp},
        {83, kGreenLamp},  // the Del key's scan code is an "S"
        {0, 0},            // an extended key's zero matches nothing
        {'1', 0},
        {27, 0},
        {13, 0},
        {'G', 0},
        {'A' + 128, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyColourOf(c.key), c.code) << int(c.key);
}

TEST(Sequence, LampsLightAndDimThroughTheirTwentyEntries) {
    // The board's colours must be loaded first, as the entry past each lamp's run is compared with
    // them.
    SetPalette(BoardPalette);
    struct Case {
        uint8_t code;
        bool r, g, b;
    } lamps[] = {{kRedLamp, true, false, false},
                 {kGreenLamp, false, true, false},
                 {kBlueLamp, false, false, true},
                 {kYellowLamp, true, true, false}};
    // Levels of a lit run, brightest first, on the palette's scale of 0 to 63; yellow has them in
    // both red and green.
    const uint8_t lit[20] = {63, 60, 58, 55, 52, 50, 47, 44, 42, 39,
                             37, 34, 31, 29, 26, 23, 22, 21, 20, 18};
    for (const auto& lamp : lamps) {
        LightLamp(lamp.code);
        for (int i = 0; i < 20; ++i) {
            uint8_t r, g, b;
            GetColour(uint8_t(lamp.code + i), r, g, b);
            EXPECT_EQ(r, lamp.r ? lit[i] : 0) << int(lamp.code) << "+" << i;
            EXPECT_EQ(g, lamp.g ? lit[i] : 0) << int(lamp.code) << "+" << i;
            EXPECT_EQ(b, lamp.b ? lit[i] : 0) << int(lamp.code) << "+" << i;
        }
        // The neighbours are untouched.
        uint8_t r, g, b, r0, g0, b0;
        GetColour(uint8_t(lamp.code + 20), r, g, b);
        // Three bytes per entry. For red this is green's first entry, still unlit because each
        // lamp is dimmed before the next is lit.
        const uint8_t* board = BoardPalette + 3 * (lamp.code + 20);
        r0 = board[0], g0 = board[1], b0 = board[2];
        EXPECT_EQ(r, r0);
        EXPECT_EQ(g, g0);
        EXPECT_EQ(b, b0);
        // Dimming gives back the board's own colours.
        DimLamp(lamp.code);
        for (int i = 0; i < 20; ++i) {
            GetColour(uint8_t(lamp.code + i), r, g, b);
            const uint8_t* entry = BoardPalette + 3 * (lamp.code + i);
            EXPECT_EQ(r, entry[0]);
            EXPECT_EQ(g, entry[1]);
            EXPECT_EQ(b, entry[2]);
        }
    }
}
