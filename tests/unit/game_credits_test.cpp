// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The credits: the table of lines, their drawing into the text layer, the compose step and
// the timing of the scroll in frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "game/credits.h"

namespace {

struct Lines {
    CreditLine line[kCreditLineCount];
    Lines() { SetUpCreditLines(line); }
};

// A layer with guard rows after its 64000 bytes, to see that nothing is written past it.
struct GuardedLayer {
    static constexpr int kGuard = 2 * 320;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64000 + kGuard, 0);
    GuardedLayer() { std::memset(bytes.data() + 64000, 0xA5, kGuard); }
    uint8_t* data() { return bytes.data(); }
    bool GuardIntact() const {
        for (int i = 64000; i < 64000 + kGuard; ++i) {
            if (bytes[i] != 0xA5) return false;
        }
        return true;
    }
    // The rows that hold any text.
    std::set<int> Rows() const {
        std::set<int> rows;
        for (int i = 0; i < 64000; ++i) {
            if (bytes[i]) rows.insert(i / 320);
        }
        return rows;
    }
};

}  // namespace

TEST(CreditsFrame, EveryLineIsCentredInTheTextColours) {
    Lines lines;
    for (int i = 0; i < kCreditLineCount; ++i) {
        const CreditLine& line = lines.line[i];
        SCOPED_TRACE(std::string(line.text));
        EXPECT_LE(line.text.size(), 45u);
        EXPECT_TRUE(line.colour == 60 || line.colour == 63);
        // Drawn alone, the ink of the line stands in the middle of the screen.
        Lines alone;
        for (CreditLine& other : alone.line) other.y = 1;
        alone.line[i].y = 50;
        GuardedLayer layer;
        DrawCreditLines(alone.line, layer.data());
        int first = 320, last = -1;
        for (int p = 0; p < 64000; ++p) {
            if (!layer.bytes[p]) continue;
            first = std::min(first, p % 320);
            last = std::max(last, p % 320);
        }
        EXPECT_LE(std::abs(first - (319 - last)), 6) << first << " " << last;
    }
    EXPECT_EQ(lines.line[0].text, "KOODI\\");
    EXPECT_EQ(lines.line[11].text, "ON VIELLA PALJON UUSIA JA PAREMPIA PELEJA");
}

TEST(CreditsFrame, OnlyLinesFromRowTwoToRowHundredNinetyOneAreDrawn) {
    struct Case {
        uint16_t y;
        std::set<int> rows;  // empty: not drawn
    } cases[] = {
        {1, {}},
        {2, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {100, {101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {191, {192, 193, 194, 195, 196, 197, 198, 199}},  // its ninth row is not the layer's
        {192, {}},
        {525, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Lines lines;
        for (CreditLine& line : lines.line) line.y = 1;
        lines.line[1].y = c.y;  // "VAPOR LYNX"
        GuardedLayer layer;
        DrawCreditLines(lines.line, layer.data());
        EXPECT_EQ(layer.Rows(), c.rows);
        EXPECT_TRUE(layer.GuardIntact());
    }
}

TEST(CreditsFrame, TextUsesOnlyTheFourTextColoursAndComposesOverTheBackdrop) {
    Lines lines;
    for (int i = 0; i < kCreditLineCount; ++i) lines.line[i].y = uint16_t(2 + 15 * i);
    GuardedLayer layer;
    DrawCreditLines(lines.line, layer.data());
    std::set<uint8_t> colours(layer.bytes.begin(), layer.bytes.begin() + 64000);
    EXPECT_EQ(colours, (std::set<uint8_t>{0, 60, 61, 63, 64}));

    std::vector<uint8_t> backdrop(64000), screen(64000, 0xEE);
    for (int i = 0; i < 64000; ++i) backdrop[i] = uint8_t(i % 57);
    ComposeCredits(layer.data(), backdrop.data(), screen.data());
    for (int i = 0; i < 64000; ++i) {
        ASSERT_EQ(screen[i], layer.bytes[i] ? layer.bytes[i] : backdrop[i]) << i;
    }
}

TEST(CreditsFrame, TheLastLineVanishesAfter524FramesAndTheGapsHoldUntilThen) {
    Lines start, lines;
    int frames = 0, firstDrawn = 0;
    while (lines.line[11].y != 1) {
        ++frames;
        if (firstDrawn == 0 && lines.line[0].y < 192) firstDrawn = frames;
        if (lines.line[0].y > 1) {
            for (int i = 1; i < kCreditLineCount; ++i) {
                ASSERT_EQ(lines.line[i].y - lines.line[0].y, start.line[i].y - start.line[0].y);
            }
        }
        RiseCreditLines(lines.line);
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(frames, 524);
    EXPECT_EQ(firstDrawn, 10);  // nine frames below the screen first
    for (const CreditLine& line : lines.line) EXPECT_EQ(line.y, 1);
    RiseCreditLines(lines.line);
    for (const CreditLine& line : lines.line) EXPECT_EQ(line.y, 1);  // and stay there
}
