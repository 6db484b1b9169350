// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The palette tables: every entry the program relies on, the menu's 768 bytes running on
// into the game-over palette, and levels that the DAC can hold. Ramps are held to their
// rules (where they start and end, which way they run), the text colours to those the BIOS
// loads for text mode.
#include <gtest/gtest.h>

#include "graphics/palettes.h"
#include "platform/machine/backend.h"
#include "platform/pc.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Entry(const uint8_t* palette, int index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Text colour i as the machine's text mode shows it: the entry of the DAC that the
// attribute controller maps it to, after the BIOS mode set loaded the text colours.
Rgb TextColour(int i) {
    pc::SetVideoMode(3);
    return Entry(pc::DacTable(), pc::TextColourDacIndex(uint8_t(i)));
}

TEST(Palettes, EveryLevelFitsTheDac) {
    const uint8_t* tables[] = {BoardPalette, MenuPalette, GameOverPalette, IntroPalette,
                               AnimationPalette};
    for (const uint8_t* t : tables)
        for (int i = 0; i < kPaletteSize; ++i) ASSERT_LE(t[i], 63) << i;
    for (int i = 0; i < kCreditsPaletteSize; ++i) ASSERT_LE(CreditsPalette[i], 63) << i;
}

TEST(Palettes, TheLampRampFallsFrom48To3AndStaysInTheDacWhenLit) {
    EXPECT_EQ(kLampRamp[0], 48);
    EXPECT_EQ(kLampRamp[kLampEntries - 1], 3);
    for (int i = 1; i < kLampEntries; ++i) EXPECT_LT(kLampRamp[i], kLampRamp[i - 1]) << i;
    EXPECT_LE(kLampRamp[0] + 15, 63);  // lit, 15 levels higher
}

TEST(Palettes, BoardHoldsTheUnlitLampsAndTheGreyRamp) {
    EXPECT_EQ(Entry(BoardPalette, 0), (Rgb{0, 0, 0}));
    for (int i = 0; i < kLampEntries; ++i) {
        int v = kLampRamp[i];
        EXPECT_EQ(Entry(BoardPalette, 1 + i), (Rgb{v, 0, 0})) << i;
        EXPECT_EQ(Entry(BoardPalette, 21 + i), (Rgb{0, v, 0})) << i;
        EXPECT_EQ(Entry(BoardPalette, 41 + i), (Rgb{0, 0, v})) << i;
        EXPECT_EQ(Entry(BoardPalette, 61 + i), (Rgb{v, v, 0})) << i;
    }
    EXPECT_EQ(Entry(BoardPalette, 81), (Rgb{42, 42, 42}));
    EXPECT_EQ(Entry(BoardPalette, 111), (Rgb{0, 0, 0}));
    for (int e = 82; e <= 111; ++e) {
        Rgb c = Entry(BoardPalette, e), up = Entry(BoardPalette, e - 1);
        EXPECT_TRUE(c.r == c.g && c.g == c.b) << e;
        EXPECT_LT(c.r, up.r) << e;
    }
    EXPECT_EQ(Entry(BoardPalette, 254), (Rgb{0, 0, 0}));  // the score box
    EXPECT_EQ(Entry(BoardPalette, 255), (Rgb{63, 63, 63}));
}

TEST(Palettes, MenuGroupsFireAndNoticeColours) {
    for (int group = 16; group < 44; group += 4) {
        EXPECT_EQ(Entry(MenuPalette, group), (Rgb{0, 63, 0})) << group;
        EXPECT_EQ(Entry(MenuPalette, group + 1), (Rgb{0, 44, 0})) << group;
        EXPECT_EQ(Entry(MenuPalette, group + 2), (Rgb{0, 25, 0})) << group;
        EXPECT_EQ(Entry(MenuPalette, group + 3), (Rgb{0, 6, 0})) << group;
    }
    EXPECT_EQ(Entry(MenuPalette, 120), (Rgb{1, 0, 0}));
    EXPECT_EQ(Entry(MenuPalette, 178), (Rgb{63, 56, 0}));
    for (int e = 121; e <= 178; ++e) {
        Rgb c = Entry(MenuPalette, e), below = Entry(MenuPalette, e - 1);
        EXPECT_GE(c.r, below.r) << e;  // through red and orange: never darker
        EXPECT_GE(c.g, below.g) << e;
        EXPECT_GE(c.r, c.g) << e;
        EXPECT_EQ(c.b, 0) << e;
    }
    for (int e = 180; e <= 209; ++e) EXPECT_EQ(Entry(MenuPalette, e), (Rgb{63, 0, 34})) << e;
}

TEST(Palettes, TheMenusLastEntriesAreTheGameOverPalettesFirstBytes) {
    EXPECT_EQ(GameOverPalette, MenuPalette + kMenuPaletteTableSize);
    EXPECT_EQ(MenuPalette[3 * 210 + 2], 0);  // the blue of 210
    EXPECT_EQ(Entry(MenuPalette, 211), (Rgb{0, 0, 0}));
    EXPECT_EQ(Entry(MenuPalette, 212), (Rgb{2, 2, 2}));
    for (int e = 211; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(MenuPalette[3 * e + k], GameOverPalette[3 * e + k - kMenuPaletteTableSize])
                << e;
}

TEST(Palettes, GameOverIsDarkAndWarmUpToItsLastEntry) {
    EXPECT_EQ(Entry(GameOverPalette, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(Entry(GameOverPalette, 255), (Rgb{55, 57, 20}));
    int warm = 0;
    for (int e = 1; e < 256; ++e) {
        Rgb c = Entry(GameOverPalette, e);
        warm += c.r >= c.b;
    }
    EXPECT_GE(warm, 250);
}

TEST(Palettes, IntroTextColoursGreyRampAndBlacks) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(IntroPalette, i), TextColour(i)) << i;
    EXPECT_EQ(Entry(IntroPalette, 16), (Rgb{59, 59, 59}));
    EXPECT_EQ(Entry(IntroPalette, 31), (Rgb{0, 0, 0}));
    for (int e = 17; e <= 31; ++e) {
        Rgb c = Entry(IntroPalette, e);
        EXPECT_TRUE(c.r == c.g && c.g == c.b) << e;
        EXPECT_LT(c.r, Entry(IntroPalette, e - 1).r) << e;
    }
    for (int e = 224; e <= 231; ++e) EXPECT_EQ(Entry(IntroPalette, e), (Rgb{0, 0, 0})) << e;
    EXPECT_EQ(Entry(IntroPalette, 255), (Rgb{63, 63, 63}));
}

TEST(Palettes, AnimationCaptionRedsBlacksAndSpriteColours) {
    EXPECT_EQ(Entry(AnimationPalette, 1), (Rgb{63, 0, 0}));
    EXPECT_EQ(Entry(AnimationPalette, 2), (Rgb{38, 0, 0}));
    EXPECT_EQ(Entry(AnimationPalette, 3), (Rgb{25, 0, 0}));
    for (int e = 224; e <= 231; ++e) EXPECT_EQ(Entry(AnimationPalette, e), (Rgb{0, 0, 0})) << e;
    EXPECT_EQ(Entry(AnimationPalette, 255), (Rgb{63, 63, 63}));
    // The sprites' colours are none of them black, the skin is warm, the trousers blue.
    for (int e : {0x18, 0x1C, 0x1E, 0x36, 0x86, 0x87, 0x8D, 0xCA, 0xD1, 0xD4, 0xD6}) {
        Rgb c = Entry(AnimationPalette, e);
        EXPECT_GT(c.r + c.g + c.b, 0) << e;
    }
    Rgb skin = Entry(AnimationPalette, 0xCA), trousers = Entry(AnimationPalette, 0x86);
    EXPECT_TRUE(skin.r > skin.g && skin.g > skin.b);
    EXPECT_GT(trousers.b, trousers.r);
}

TEST(Palettes, CreditsSetEntriesZeroToFiftySixAndStartFiftySeven) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Entry(CreditsPalette, i), i == 4 ? (Rgb{63, 0, 0}) : TextColour(i)) << i;
    static_assert(kCreditsPaletteSize == 57 * 3 + 1);
}

}  // namespace
