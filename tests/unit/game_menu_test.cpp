// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The menu's fire on a headless machine booted in-process: where it burns and which cells
// of its grid ever change.
#include <gtest/gtest.h>

#include <string>

#include "game/menu.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"
#include "tests/support/kvratest.h"

namespace {

bool InFireArea(int x, int y) {
    return x >= 50 && x <= 279 && y >= 36 && y <= 83;
}

}  // namespace

TEST(MenuFire, BurnsOnlyThroughWindowPixelsAndKeepsTheGridBorderCold) {
    kvratest::Folder folder;
    // Three seconds of fire, then an extended key whose second code is Enter's.
    kvratest::BootHeadless("wait 3000\nkey code 269\n");
    SetVideoMode(0x13);
    ASSERT_TRUE(AllocatePictureBuffers());
    // A picture with window pixels in a checker pattern everywhere, inside and outside the
    // fire area, and other colours between them.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            MenuBuffer[y * kScreenWidth + x] = ((x + y) % 3 == 0) ? 254 : uint8_t(x % 7 + 1);
        }
    }
    CopyToScreen(MenuBuffer);
    for (uint8_t& cell : FireGrid) cell = 0;

    AnimateFire();
    EXPECT_EQ(LastKey, 13);

    auto cell = [](int r, int c) { return FireGrid[kFireColumns * r + c]; };
    int hot = 0;
    for (int r = 0; r < kFireRows; ++r) {
        for (int c = 0; c < kFireColumns; ++c) {
            const bool border = r == 0 || r >= 28 || c == 0 || c == 114;
            if (border) {
                EXPECT_EQ(cell(r, c), 0) << "cell " << r << "," << c;
            } else if (cell(r, c) != 0) {
                ++hot;
            }
        }
    }
    EXPECT_GT(hot, 1000) << "the fire should have built up over three seconds";

    // Only where the picture holds 254 inside the fire area may the screen differ from the
    // picture; there the fire shows.
    const uint8_t* screen = Screen();
    int burning = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int p = y * kScreenWidth + x;
            if (!InFireArea(x, y) || MenuBuffer[p] != 254) {
                ASSERT_EQ(screen[p], MenuBuffer[p]) << "pixel " << x << "," << y;
            } else {
                if (screen[p] != MenuBuffer[p]) ++burning;
            }
        }
    }
    EXPECT_GT(burning, 500);
    FreePictureBuffers();
}

// What a player sees of the fire is the part of the ramp its heats reach. Over 40 frames of
// a fire that has settled, a good share of it must be orange or brighter and some of it
// yellow, not only the dark reds at the ramp's foot.
TEST(MenuFire, ASettledFireShowsOrangeAndYellow) {
    kvratest::Folder folder;
    std::string script = "wait 5000\nkey code 269\n";
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) script += "wait 15\nkey code 269\n";
    kvratest::BootHeadless(script);
    SetVideoMode(0x13);
    ASSERT_TRUE(AllocatePictureBuffers());
    for (int p = 0; p < kFrameSize; ++p) MenuBuffer[p] = 254;
    CopyToScreen(MenuBuffer);
    for (uint8_t& cell : FireGrid) cell = 0;

    AnimateFire();  // settles
    long pixels = 0, orange = 0, yellow = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        AnimateFire();
        const uint8_t* screen = Screen();
        for (int y = 36; y <= 83; ++y) {
            for (int x = 50; x <= 279; ++x) {
                const int g6 = MenuPalette[3 * screen[y * kScreenWidth + x] + 1];
                const int green = (g6 << 2) | (g6 >> 4);  // as the display shows it
                ++pixels;
                orange += green >= 40;
                yellow += green >= 150;
            }
        }
    }
    EXPECT_GE(double(orange) / double(pixels), 0.30);
    EXPECT_GE(double(yellow) / double(pixels), 0.05);
    FreePictureBuffers();
}
