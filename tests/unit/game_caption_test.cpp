// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The story caption: two lines of bold letters with two edges, fitting their 225 x 20.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/caption.h"

namespace {

uint8_t At(int row, int column) {
    if (row < 0 || row >= kCaptionRows || column < 0 || column >= kCaptionColumns) return 0;
    return StoryCaption.pixels[row][column];
}

// Which values the 8 neighbours of a pixel hold, as a bit set.
unsigned Neighbours(int row, int column) {
    unsigned seen = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx || dy) seen |= 1u << At(row + dy, column + dx);
        }
    }
    return seen;
}

// The lengths of the words in a caption line, counting the runs of body columns in the
// line's band (each letter of the font is one unbroken run of columns).
std::vector<int> WordsFromBitmap(int line) {
    std::vector<int> words;
    int letters = 0, blank = 0;
    bool inLetter = false;
    for (int c = 0; c < kCaptionColumns; ++c) {
        bool body = false;
        for (int r = 0; r < kCaptionBodyHeight; ++r) {
            body = body || At(kCaptionBodyTop[line] + r, c) == 1;
        }
        if (body) {
            if (!inLetter) {
                if (letters > 0 && blank >= 3) {
                    words.push_back(letters);
                    letters = 0;
                }
                ++letters;
            }
            blank = 0;
        } else {
            ++blank;
        }
        inLetter = body;
    }
    if (letters) words.push_back(letters);
    return words;
}

std::vector<int> WordsFromText(const std::string& text) {
    std::vector<int> words{0};
    for (char ch : text) {
        if (ch == ' ')
            words.push_back(0);
        else
            ++words.back();
    }
    return words;
}

}  // namespace

TEST(StoryCaption, BodiesAreWrappedInTwoEdgesOnBlack) {
    for (int r = 0; r < kCaptionRows; ++r) {
        for (int c = 0; c < kCaptionColumns; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            const uint8_t v = At(r, c);
            const unsigned near = Neighbours(r, c);
            ASSERT_LE(v, 3);
            switch (v) {
                case 1:  // body: only body or the inner edge next to it, never cut off
                    EXPECT_EQ(near & ~0b0110u, 0u);
                    EXPECT_TRUE(r >= 2 && r < kCaptionRows - 2 && c >= 2 &&
                                c < kCaptionColumns - 2);
                    break;
                case 2:  // inner edge: touches a body
                    EXPECT_TRUE(near & 0b0010u);
                    break;
                case 3:  // outer edge: touches the inner edge, not a body
                    EXPECT_TRUE(near & 0b0100u);
                    EXPECT_FALSE(near & 0b0010u);
                    break;
                default:  // background: nothing but the outer edge next to it
                    EXPECT_EQ(near & 0b0110u, 0u);
            }
        }
    }
}

TEST(StoryCaption, EachLineShowsItsWordsLetterByLetterInItsOwnBand) {
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(kCaptionLines[line]);
        EXPECT_EQ(WordsFromBitmap(line), WordsFromText(kCaptionLines[line]));
    }
    // No body pixel outside the two bands.
    for (int r = 0; r < kCaptionRows; ++r) {
        const bool inBand = (r >= kCaptionBodyTop[0] && r < kCaptionBodyTop[0] + 6) ||
                            (r >= kCaptionBodyTop[1] && r < kCaptionBodyTop[1] + 6);
        if (inBand) continue;
        for (int c = 0; c < kCaptionColumns; ++c) EXPECT_NE(At(r, c), 1) << r << "," << c;
    }
}

TEST(StoryCaption, LinesAreCentred) {
    for (int line = 0; line < 2; ++line) {
        int first = kCaptionColumns, last = -1;
        for (int r = 0; r < kCaptionBodyHeight; ++r) {
            for (int c = 0; c < kCaptionColumns; ++c) {
                if (At(kCaptionBodyTop[line] + r, c) != 1) continue;
                first = std::min(first, c);
                last = std::max(last, c);
            }
        }
        EXPECT_LE(std::abs(first - (kCaptionColumns - 1 - last)), 1) << kCaptionLines[line];
    }
}
