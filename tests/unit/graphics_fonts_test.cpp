// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The fonts and the pen: advances, where glyphs land, the shade colour, the letters that
// only their shade tells apart, and glyphs that would reach past the target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/fonts.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

struct Box {
    int left = 9999, top = 9999, right = -1, bottom = -1;
};

// The bounding box of the pixels of `buffer` that differ from `background`.
Box Bounds(const uint8_t* buffer, uint8_t background, int fromX = 0, int toX = 320) {
    Box box;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = fromX; x < toX; ++x)
            if (buffer[y * 320 + x] != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(Fonts, TextAdvancesThePenByEightFourAndFour) {
    static uint8_t frame[kFrameSize];
    struct Case {
        std::string text;
        int advance;
    } cases[] = {
        {"", 0},     {"AB", 16}, {"A B", 20}, {"OSTA UUSI KONE[", 108}, {"KIRJOITA  NIMESI\\", 124},
        {"[[[", 12}, {"]", 4}};
    for (const Case& c : cases) {
        Pen = {10, 10, 5};
        DrawText(c.text, frame);
        EXPECT_EQ(Pen.x, 10 + c.advance) << c.text;
        EXPECT_EQ(Pen.y, 10);
        EXPECT_EQ(Pen.colour, 5);
    }
    Pen = {10, 10, 5};
    DrawDigits("150");
    EXPECT_EQ(Pen.x, 34);
    Pen = {0, 0, 5};
    DrawGlyph(1, frame);
    EXPECT_EQ(Pen.x, 0);
}

TEST(Fonts, GlyphsCoverSevenColumnsAndTheNineRowsBelowThePen) {
    static uint8_t frame[kFrameSize];
    std::memset(frame, 0, sizeof frame);
    Pen = {10, 10, 5};
    DrawText("AB", frame);
    Box a = Bounds(frame, 0, 0, 17), b = Bounds(frame, 0, 17, 320);
    EXPECT_EQ(a.left, 10);
    EXPECT_EQ(a.right, 16);
    EXPECT_EQ(b.left, 18);
    EXPECT_EQ(b.right, 24);
    EXPECT_EQ(a.top, 11);
    EXPECT_EQ(a.bottom, 19);
    EXPECT_EQ(b.top, 11);
    EXPECT_EQ(b.bottom, 19);
    // Digits land the same way, on the screen.
    std::memset(Screen(), 0, kFrameSize);
    Pen = {64, 65, 225};
    DrawDigits("8");
    Box d = Bounds(Screen(), 0);
    EXPECT_EQ(d.left, 64);
    EXPECT_EQ(d.right, 70);
    EXPECT_EQ(d.top, 66);
    EXPECT_EQ(d.bottom, 74);
}

TEST(Fonts, ShadePixelsTakeTheNextColourAndBlankBitsKeepTheBackground) {
    static uint8_t frame[kFrameSize];
    std::memset(frame, 7, sizeof frame);
    // "A" row 2: body 3E (columns 1-5), shade 22 (columns 1 and 5). Colour 255 wraps to 0.
    Pen = {0, 0, 255};
    DrawText("A", frame);
    const uint8_t* row2 = frame + 2 * 320;
    EXPECT_EQ(row2[0], 7);
    EXPECT_EQ(row2[1], 0);
    EXPECT_EQ(row2[2], 255);
    EXPECT_EQ(row2[4], 255);
    EXPECT_EQ(row2[5], 0);
    EXPECT_EQ(row2[6], 7);
    // Digit "0" row 1: body 7F, shade 41: the ends in the shade.
    std::memset(Screen(), 7, kFrameSize);
    Pen = {0, 0, 225};
    DrawDigits("0");
    EXPECT_EQ(Screen()[320 + 0], 226);
    EXPECT_EQ(Screen()[320 + 3], 225);
    EXPECT_EQ(Screen()[320 + 6], 226);
}

TEST(Fonts, HMAndNDifferOnlyInTheirShade) {
    auto draw = [](const char* letter, uint8_t colour) {
        std::vector<uint8_t> frame(kFrameSize, 0);
        Pen = {0, 0, colour};
        DrawText(letter, frame.data());
        return frame;
    };
    // With the body and the shade in different colours they differ...
    EXPECT_NE(draw("H", 40), draw("M", 40));
    EXPECT_NE(draw("M", 40), draw("N", 40));
    EXPECT_NE(draw("H", 40), draw("N", 40));
    // ...but the pixels they cover are the same.
    auto covered = [&](const char* letter) {
        std::vector<uint8_t> frame = draw(letter, 40);
        for (auto& p : frame) p = p != 0;
        return frame;
    };
    EXPECT_EQ(covered("H"), covered("M"));
    EXPECT_EQ(covered("H"), covered("N"));
}

TEST(Fonts, TablesHoldSevenColumnsAndAClosingZero) {
    for (const Glyph& g : LetterFont) {
        EXPECT_EQ(g[18], 0);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(g[i] & 0x80, 0);
    }
    for (const Glyph& g : DigitFont) EXPECT_EQ(g[18], 0);
}

// A glyph drawn at the top left of a cleared frame, body in 40 and shade in 41.
std::vector<uint8_t> Drawn(const std::string& text, bool digits = false) {
    std::fill(Screen(), Screen() + kFrameSize, 0);
    Pen = {0, 0, 40};
    if (digits) {
        DrawDigits(text);
    } else {
        DrawText(text, Screen());
    }
    return std::vector<uint8_t>(Screen(), Screen() + kFrameSize);
}

TEST(Fonts, EveryGlyphHasAShapeOfItsOwn) {
    // Two codes drawn alike would be a glyph copied in the table; H, M and N differ in
    // their shade alone, so the whole drawing (both colours) is compared.
    for (char a = 'A'; a <= ']'; ++a) {
        for (char b = char(a + 1); b <= ']'; ++b) {
            EXPECT_NE(Drawn(std::string(1, a)), Drawn(std::string(1, b))) << a << " " << b;
        }
    }
    for (char a = '0'; a <= '9'; ++a) {
        for (char b = char(a + 1); b <= '9'; ++b) {
            EXPECT_NE(Drawn(std::string(1, a), true), Drawn(std::string(1, b), true)) << a << b;
        }
    }
}

TEST(Fonts, PunctuationSitsOnTheBaseAndTheQHasItsTail) {
    // The pixel rows and columns that a drawing covers.
    auto box = [](const std::vector<uint8_t>& drawn) { return Bounds(drawn.data(), 0, 0, 8); };
    const Box stop = box(Drawn("[")), colon = box(Drawn("\\")), comma = box(Drawn("]"));
    // The full stop: a dot of three rows and columns at the foot of the glyph.
    EXPECT_EQ(stop.bottom, 9);
    EXPECT_EQ(stop.bottom - stop.top, 2);
    EXPECT_EQ(stop.right - stop.left, 2);
    // The colon: the same dot, and one more above it.
    EXPECT_EQ(colon.bottom, 9);
    EXPECT_EQ(colon.left, stop.left);
    EXPECT_LT(colon.top, stop.top - 2);
    // The comma: at the foot, reaching a column further right than the full stop.
    EXPECT_EQ(comma.bottom, 9);
    EXPECT_GT(comma.right, stop.right);
    // Q is O with a tail: what Q covers beyond O lies in the lower right.
    const auto q = Drawn("Q"), o = Drawn("O");
    int tail = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (q[y * kScreenWidth + x] == 0 || o[y * kScreenWidth + x] != 0) continue;
            ++tail;
            EXPECT_GE(y, 5) << x << "," << y;
            EXPECT_GE(x, 3) << x << "," << y;
        }
    }
    EXPECT_GT(tail, 0);
}

TEST(Fonts, PixelsPastTheTargetAreNotDrawn) {
    // The credits draw a glyph whose ninth row would be row 200; a target of exactly 64000
    // bytes followed by a guard shows nothing lands past it.
    std::vector<uint8_t> frame(kFrameSize + 640, 0xA5);
    std::fill(frame.begin(), frame.begin() + kFrameSize, 0);
    Pen = {100, 191, 60};
    DrawText("AMQ", frame.data());
    Pen = {-3, -5, 60};
    DrawText("W", frame.data());
    for (int i = kFrameSize; i < kFrameSize + 640; ++i) ASSERT_EQ(frame[i], 0xA5) << i;
    EXPECT_NE(frame[199 * 320 + 101], 0);  // "A" row 8 (body 22) is row 199
    EXPECT_NE(frame[2 * 320 + 1], 0);      // "W" rows 7-9 reach rows 2-4
}

}  // namespace
