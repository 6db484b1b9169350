// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The screen unit: the fade, the line and rectangle rules, fills and lines that point
// outside the screen, and palette runs that stop inside an entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "graphics/palettes.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class ScreenUnit : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("KVRA_HOST", "headless", 1);
        pc::Boot(pc::Program::Game);
        std::memset(pc::GraphicsMemory(), 0, pc::kGraphicsMemorySize);
    }
    // Every pixel of the visible frame that is not 0.
    static Pixels Drawn() {
        Pixels drawn;
        for (int i = 0; i < kFrameSize; ++i)
            if (Screen()[i] != 0) drawn.insert({i % kScreenWidth, i / kScreenWidth});
        return drawn;
    }
};

TEST_F(ScreenUnit, FadeOutBlackensEveryEntryButZeroAndClears) {
    uint8_t palette[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) palette[i] = uint8_t((i * 37) % 64);
    palette[0] = 10, palette[1] = 20, palette[2] = 30;
    palette[3 * 255] = palette[3 * 255 + 1] = palette[3 * 255 + 2] = 63;
    SetPalette(palette);
    ClearScreen(5);
    FadeOut();
    for (int index = 1; index < 256; ++index) {
        uint8_t r, g, b;
        GetColour(uint8_t(index), r, g, b);
        ASSERT_EQ(r + g + b, 0) << "entry " << index;
    }
    uint8_t r, g, b;
    GetColour(0, r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ScreenUnit, LinesFollowTheBresenhamRules) {
    struct Case {
        int16_t x1, y1, x2, y2;
        Pixels pixels;
    } cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {4, 3, 3, 0, {{4, 3}, {4, 2}, {3, 1}, {3, 0}}},
        {76, 40, 82, 40, {{76, 40}, {77, 40}, {78, 40}, {79, 40}, {80, 40}, {81, 40}, {82, 40}}},
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
    };
    for (const Case& c : cases) {
        ClearScreen(0);
        DrawLine(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(Drawn(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(ScreenUnit, LinesOutsideGraphicsMemoryAreDroppedThere) {
    // Offsets below 0 and past 65535 are not written; those inside are, as on the VGA
    // (an x past the row's end lands on the next row).
    DrawLine(-5, 0, 5, 0, 9);
    EXPECT_EQ(Drawn(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
    ClearScreen(0);
    DrawLine(-32000, -32000, 32000, 32000, 9);
    // Row 204 of column 100 is offset 65380, hidden memory still; row 205 is past the end.
    DrawLine(100, 204, 100, 300, 4);
    EXPECT_EQ(pc::GraphicsMemory()[204 * 320 + 100], 4);
    EXPECT_EQ(Screen()[100 * 320 + 100], 9);
}

TEST_F(ScreenUnit, FillRectFillsUpToButNotIncludingTheFarCorner) {
    std::memset(Screen(), 1, kFrameSize);
    FillRect(3, 32, 42, 45, 254);
    int filled = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            bool inside = x >= 3 && x <= 41 && y >= 32 && y <= 44;
            ASSERT_EQ(Screen()[y * 320 + x], inside ? 254 : 1) << x << "," << y;
            filled += inside;
        }
    EXPECT_EQ(filled, 39 * 13);
}

TEST_F(ScreenUnit, FillRectCountsRowsInEightBitsAndStaysInGraphicsMemory) {
    // 256 rows are a count of 0: nothing is filled.
    FillRect(0, 0, 10, 256, 7);
    EXPECT_TRUE(Drawn().empty());
    // 300 - 44 = 256 rows again; 45 - 0 = 45 rows.
    FillRect(0, 0, 1, 45, 7);
    EXPECT_EQ(Drawn().size(), 45u);
    // Rows past the end of graphics memory are cut off at its last byte.
    FillRect(0, 190, 320, 400, 3);
    EXPECT_EQ(pc::GraphicsMemory()[pc::kGraphicsMemorySize - 1], 3);
    EXPECT_EQ(Screen()[189 * 320], 0);
    // A far corner left of the near one is a 16-bit width of almost 65536.
    FillRect(300, 10, 10, 12, 6);
    EXPECT_EQ(pc::GraphicsMemory()[pc::kGraphicsMemorySize - 1], 6);
    EXPECT_EQ(Screen()[10 * 320 + 299], 0);
}

TEST_F(ScreenUnit, ARunThatStopsInsideAnEntryLeavesThatEntryAsItWas) {
    SetColour(57, 1, 2, 3);
    SetColour(58, 4, 5, 6);
    WritePaletteRun(0, CreditsPalette, kCreditsPaletteSize);
    uint8_t r, g, b;
    GetColour(4, r, g, b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g + b, 0);
    GetColour(56, r, g, b);
    EXPECT_EQ(r, CreditsPalette[168]);
    EXPECT_EQ(g, CreditsPalette[169]);
    EXPECT_EQ(b, CreditsPalette[170]);
    GetColour(57, r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    // A new write index starts a fresh entry: the stray red is forgotten.
    SetColour(57, 9, 8, 7);
    GetColour(57, r, g, b);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 7);
    GetColour(58, r, g, b);
    EXPECT_EQ(r, 4);
}

TEST_F(ScreenUnit, CopyAndClearCoverExactlyTheVisibleFrame) {
    std::memset(pc::GraphicsMemory(), 0xEE, pc::kGraphicsMemorySize);
    static uint8_t frame[kFrameSize];
    for (int i = 0; i < kFrameSize; ++i) frame[i] = uint8_t(i * 7);
    CopyToScreen(frame);
    EXPECT_EQ(std::memcmp(Screen(), frame, kFrameSize), 0);
    EXPECT_EQ(pc::GraphicsMemory()[kFrameSize], 0xEE);
    ClearScreen(4);
    EXPECT_EQ(Screen()[0], 4);
    EXPECT_EQ(Screen()[kFrameSize - 1], 4);
    EXPECT_EQ(pc::GraphicsMemory()[kFrameSize], 0xEE);
}

}  // namespace
