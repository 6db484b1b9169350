// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The text mode picture: glyphs of the VGA font at their code page 437 codes, the 16 text
// colours as the attribute controller maps them to DAC entries, the blink bit and the BIOS
// cursor with their frame-counted phases.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hosts/shared/textmode.h"
#include "platform/machine/backend.h"

namespace {

struct Picture {
    std::vector<uint8_t> text = std::vector<uint8_t>(pc::kTextColumns * pc::kTextRows * 2);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(pc::kTextPixelsWide * pc::kTextPixelsHigh);

    void Put(int column, int row, uint8_t character, uint8_t attribute) {
        text[(row * pc::kTextColumns + column) * 2] = character;
        text[(row * pc::kTextColumns + column) * 2 + 1] = attribute;
    }
    void Draw(int cursorColumn = 0, int cursorRow = 25, pc::TextBlink blink = {}) {
        pc::DrawTextScreen(text.data(), cursorColumn, cursorRow, blink, pixels.data());
    }
    uint8_t At(int column, int row, int x, int y) const {
        return pixels[(row * 16 + y) * pc::kTextPixelsWide + column * 8 + x];
    }
    // The cell as 16 rows of 8 bits: set where the pixel is `foreground`.
    std::vector<uint8_t> Bits(int column, int row, uint8_t foreground) const {
        std::vector<uint8_t> bits(16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (At(column, row, x, y) == foreground) bits[y] |= uint8_t(0x80 >> x);
            }
        }
        return bits;
    }
};

std::vector<uint8_t> Glyph(uint8_t code) {
    return std::vector<uint8_t>(pc::kTextFont[code], pc::kTextFont[code] + 16);
}

int Count(const std::vector<uint8_t>& rows, uint8_t value) {
    int n = 0;
    for (uint8_t r : rows) n += r == value;
    return n;
}

TEST(TextMode, TheFontHasTheCodePage437GlyphsAtTheirCodes) {
    // Blank, full block, lower half block, the single and double frame lines, ä.
    EXPECT_EQ(Count(Glyph(0x20), 0x00), 16);
    EXPECT_EQ(Count(Glyph(0x00), 0x00), 16);
    EXPECT_EQ(Count(Glyph(0xDB), 0xFF), 16);
    const std::vector<uint8_t> lower = Glyph(0xDC);
    EXPECT_EQ(Count({lower.begin(), lower.begin() + 7}, 0x00), 7);
    EXPECT_EQ(Count({lower.begin() + 9, lower.end()}, 0xFF), 7);
    EXPECT_EQ(Count(Glyph(0xC4), 0xFF), 1);        // ─ one full row
    EXPECT_EQ(Count(Glyph(0xCD), 0xFF), 2);        // ═ two
    const std::vector<uint8_t> bar = Glyph(0xB3);  // │ one column through every row
    EXPECT_EQ(Count(bar, bar[0]), 16);
    EXPECT_EQ(__builtin_popcount(bar[0]), 2);
    // ä is an a with two dots above it: more set rows than a, the lower ones the same.
    const std::vector<uint8_t> a = Glyph('a'), umlaut = Glyph(0x84);
    EXPECT_NE(a, umlaut);
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 5, a.end()),
              std::vector<uint8_t>(umlaut.begin() + 5, umlaut.end()));
    EXPECT_GT(16 - Count(umlaut, 0), 16 - Count(a, 0));
}

TEST(TextMode, CellsShowTheirGlyphInTheMappedColours) {
    struct Case {
        uint8_t attribute, foreground, background;  // the DAC entries drawn
    } const kCases[] = {
        {0x1F, 63, 1}, {0x70, 0, 7}, {0x13, 3, 1}, {0x6E, 62, 20}, {0x78, 56, 7}, {0x07, 7, 0},
    };
    for (const Case& c : kCases) {
        Picture p;
        p.Put(79, 24, 0x84, c.attribute);
        p.Draw();
        EXPECT_EQ(p.Bits(79, 24, c.foreground), Glyph(0x84)) << int(c.attribute);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint8_t v = p.At(79, 24, x, y);
                EXPECT_TRUE(v == c.foreground || v == c.background) << int(c.attribute);
            }
        }
        // The cell before it is an empty cell: colour 0 on 0.
        EXPECT_EQ(p.At(78, 24, 7, 8), 0);
    }
}

TEST(TextMode, TheBlinkBitHidesTheGlyphInItsOffPhaseAndGivesNoBrightBackground) {
    Picture p;
    p.Put(10, 3, 0xDB, 0x9E);  // blinking yellow on blue
    p.Draw(0, 25, {true, true});
    EXPECT_EQ(p.Bits(10, 3, 62), Glyph(0xDB));
    p.Draw(0, 25, {true, false});
    EXPECT_EQ(Count(p.Bits(10, 3, 1), 0xFF), 16);  // all background, entry 1, not 57
}

TEST(TextMode, TheCursorIsTwoRowsInTheForegroundWhileShownAndOnTheScreen) {
    Picture p;
    p.Put(5, 7, 'x', 0x1E);
    p.Draw(5, 7, {true, true});
    std::vector<uint8_t> expected = Glyph('x');
    expected[13] = expected[14] = 0xFF;
    EXPECT_EQ(p.Bits(5, 7, 62), expected);
    p.Draw(5, 7, {false, true});
    EXPECT_EQ(p.Bits(5, 7, 62), Glyph('x'));
    p.Draw(5, 25, {true, true});  // out of sight
    EXPECT_EQ(p.Bits(5, 7, 62), Glyph('x'));
}

TEST(TextMode, TheBlinkPhasesFollowTheFrameCounter) {
    struct Case {
        int frame;
        bool cursor, blinking;
    } const kCases[] = {
        {0, true, true},   {15, true, true},   {16, false, true}, {31, false, true},
        {32, true, false}, {48, false, false}, {64, true, true},
    };
    for (const Case& c : kCases) {
        // The middle of the frame, clear of rounding at its edges.
        const pc::TextBlink blink = pc::TextBlinkAt((c.frame * 1000000ull + 500000) / 70);
        EXPECT_EQ(blink.cursorShown, c.cursor) << c.frame;
        EXPECT_EQ(blink.blinkingShown, c.blinking) << c.frame;
    }
}

}  // namespace
