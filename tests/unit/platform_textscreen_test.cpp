// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's text screen writer: cells, runs, texts cut and padded to their width,
// coded texts, blocks and the 1-based cursor, on a fresh headless machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/backend.h"
#include "platform/pc.h"
#include "tests/support/kvratest.h"

namespace {

using kvratest::AttrAt;
using kvratest::CharAt;
using kvratest::RowText;

class TextScreen : public ::testing::Test {
  protected:
    void SetUp() override { kvratest::BootHeadless(""); }
    kvratest::Folder folder_;
};

}  // namespace

TEST_F(TextScreen, PutTextPadsAndCutsToItsWidth) {
    struct Case {
        const char* text;
        int width;
        const char* expected;  // the row from column 5, 8 cells
    } cases[] = {
        {"abc", 5, "abc  ###"},
        {"abcdefgh", 3, "abc#####"},
        {"", 4, "    ####"},
        {"abc", 0, "########"},
    };
    for (const Case& c : cases) {
        pc::PutRun(1, 3, '#', 0x11, 80);
        pc::PutText(5, 3, c.text, 0x1F, c.width);
        EXPECT_EQ(RowText(5, 3, 8), c.expected) << c.text << " in " << c.width;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(AttrAt(5 + i, 3), i < c.width ? 0x1F : 0x11) << c.text << " cell " << i;
        }
        EXPECT_EQ(CharAt(4, 3), '#');
    }
}

TEST_F(TextScreen, FillBlockCoversBothCornersAndNothingElse) {
    pc::FillBlock(1, 1, 80, 25, 0x10);
    pc::FillBlock(3, 4, 6, 7, 0x4E);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool inside = column >= 3 && column <= 6 && row >= 4 && row <= 7;
            ASSERT_EQ(AttrAt(column, row), inside ? 0x4E : 0x10) << column << "," << row;
            ASSERT_EQ(CharAt(column, row), ' ');
        }
    }
}

TEST_F(TextScreen, CodedTextSetsAttributesAndRepeats) {
    pc::FillBlock(1, 1, 80, 25, 0x10);
    const uint8_t coded[] = {'a', 0xFF, 0x1F, 'b', 0x7F, 3, 0xC4, 0xFF, 0x78, 0xDB, 0};
    pc::PutCodedText(10, 2, coded);
    const uint8_t chars[] = {'a', 'b', 0xC4, 0xC4, 0xC4, 0xDB, ' '};
    const uint8_t attrs[] = {0x07, 0x1F, 0x1F, 0x1F, 0x1F, 0x78, 0x10};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(CharAt(10 + i, 2), chars[i]) << i;
        EXPECT_EQ(AttrAt(10 + i, 2), attrs[i]) << i;
    }
}

TEST_F(TextScreen, WritesRunOnIntoTheNextRowAndStopAtTheEndOfTheScreen) {
    pc::FillBlock(1, 1, 80, 25, 0x10);
    pc::PutRun(79, 3, 'x', 0x1F, 4);
    EXPECT_EQ(RowText(79, 3, 2), "xx");
    EXPECT_EQ(RowText(1, 4, 3), "xx ");
    // The last cell is written; what would lie past the screen is not (the sanitizer build
    // sees any write beyond the text memory).
    pc::PutRun(79, 25, 'y', 0x1F, 200);
    pc::PutText(80, 25, "zzzzzzzz", 0x1E, 50);
    const uint8_t coded[] = {0x7F, 250, 'w', 0};
    pc::PutCodedText(70, 25, coded);
    EXPECT_EQ(CharAt(80, 25), 'w');
    EXPECT_EQ(CharAt(69, 25), ' ');
    pc::PutCell(81, 25, 'q', 0x1F);
    pc::PutCell(0, 1, 'q', 0x1F);
    pc::PutCell(1, 26, 'q', 0x1F);
    EXPECT_EQ(CharAt(1, 1), ' ');
}

TEST_F(TextScreen, DamagedCodedTextEndsAtItsZero) {
    pc::FillBlock(1, 1, 80, 25, 0x10);
    // A repeat whose character is missing, and an attribute code with no attribute: the
    // reader stops at the 0 instead of reading on past the end of the text.
    const uint8_t noCharacter[] = {'a', 0x7F, 5, 0, 'b', 'b', 0};
    const uint8_t noAttribute[] = {'c', 0xFF, 0, 'd', 0};
    pc::PutCodedText(1, 5, noCharacter);
    pc::PutCodedText(1, 6, noAttribute);
    EXPECT_EQ(RowText(1, 5, 4), "a   ");
    EXPECT_EQ(RowText(1, 6, 3), "c  ");
}

TEST_F(TextScreen, CursorCountsFromOneAndRow26HidesIt) {
    uint8_t column, row;
    pc::SetCursor(12, 13);
    pc::CursorPosition(column, row);
    EXPECT_EQ(column, 11);
    EXPECT_EQ(row, 12);
    pc::SetCursor(0, 26);
    pc::CursorPosition(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 25);
}
