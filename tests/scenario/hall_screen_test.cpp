// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame screen (menu item 7) on the real binary: where the places, names and
// scores stand, the row colours, and the stars that never touch the text.
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// Scores of one, two and three digits, a 20-letter name at place 1.
const std::vector<Place> kTable = {
    {"ABCDEFGHIJKLMNOPQRST", 150},
    {"B", 100},
    {"C", 20},
    {"D", 10},
    {"E", 10},
    {"F", 9},
    {"G", 9},
    {"H", 5},
    {"I", 3},
    {"J", 1},
};

long Body(int row) {
    return Rgb(0, 63 - 5 * row, 0);
}
long Shade(int row) {
    static const int shade[11] = {0, 18, 17, 15, 14, 12, 10, 9, 7, 6, 4};
    return Rgb(0, shade[row], 0);
}
int Top(int row) {
    return 10 * row + 30;
}  // Pen.y of the row

bool IsText(long c) {
    return c > 0 && (c & 0xFF00FF) == 0;
}  // pure green

}  // namespace

TEST(HallScreen, LayoutColoursAndStars) {
    GameDir dir;
    dir.Write("KVRA.HI", HallFile(kTable));
    // An x queued with the Enter that opens the screen is thrown away: the screen stays.
    std::string script = kMenuReady +
                         "key Down\nkey Down\nkey Down\nkey Enter\nkey x\n"
                         "until-pixel 53 42 1 5000\nwait 500\n";
    const char* shots[3] = {"a.png", "b.png", "c.png"};
    for (const char* shot : shots) script += "shot " + dir.File(shot) + "\nwait 700\n";
    script += kLeaveHallOfFame + kQuit;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Shot a = ReadShot(dir.File("a.png"));
    ASSERT_EQ(a.width, 320);

    // The title's K in colour 1 at (100, 20).
    EXPECT_EQ(a.At(101, 23), Body(1));
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int y = Top(row);
        // The full stop ("[": row 8 of the glyph 07 with the shade 05) at 60, or 68 after
        // the two digits of place 10.
        const int stop = row == 10 ? 68 : 60;
        EXPECT_EQ(a.At(stop, y + 8), Shade(row));
        EXPECT_EQ(a.At(stop + 1, y + 8), Body(row));
        EXPECT_EQ(a.At(stop + 2, y + 8), Shade(row));
        EXPECT_FALSE(IsText(a.At(stop + 3, y + 8)));
        EXPECT_FALSE(IsText(a.At(stop - 1, y + 8)));
        // The name from x 75: the second row of A to G (3E or 1E, shade 22 or 12).
        if (row <= 7) {
            EXPECT_EQ(a.At(76, y + 2), Shade(row));
            EXPECT_EQ(a.At(77, y + 2), Body(row));
        }
        // Scores of one digit start at 243, others at 235: the first digit's first row.
        const int first = kTable[row - 1].score <= 9 ? 243 : 235;
        for (int x = 228; x < first; ++x) {
            if (row == 1 && x <= 233) continue;  // the 20-letter name reaches 233
            EXPECT_FALSE(IsText(a.At(x, y + 2))) << x;
        }
        EXPECT_TRUE(IsText(a.At(first + 3, y + 2))) << first;
    }
    // Place 6 holds 9: the digit's first row 7F with the shade 41, from 243 to 249.
    EXPECT_EQ(a.At(243, Top(6) + 1), Shade(6));
    EXPECT_EQ(a.At(244, Top(6) + 1), Body(6));
    EXPECT_EQ(a.At(249, Top(6) + 1), Shade(6));
    // Place 4 holds 10: the 1 (second row 1C, shade 14) at 235, the 0 at 243.
    EXPECT_EQ(a.At(238, Top(4) + 2), Body(4));
    EXPECT_EQ(a.At(244, Top(4) + 1), Body(4));
    // Place 1 holds 150: its last digit covers 251 to 257.
    EXPECT_EQ(a.At(257, Top(1) + 1), Shade(1));
    EXPECT_FALSE(IsText(a.At(258, Top(1) + 1)));
    // The 20th letter T (second row 7F, shade 41) covers 227 to 233.
    EXPECT_EQ(a.At(227, Top(1) + 2), Shade(1));
    EXPECT_EQ(a.At(230, Top(1) + 2), Body(1));
    EXPECT_EQ(a.At(233, Top(1) + 2), Shade(1));
    // Place 10's number: the 1 at 50 and the 0 at 58.
    EXPECT_EQ(a.At(53, Top(10) + 2), Body(10));
    EXPECT_EQ(a.At(59, Top(10) + 1), Body(10));

    // Stars: greys 7 to 35 of colours 210 to 224, over black only; the text never changes.
    const Shot b = ReadShot(dir.File("b.png"));
    const Shot c = ReadShot(dir.File("c.png"));
    for (const Shot* s : {&a, &b, &c}) {
        long text = 0, stars = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const long colour = s->At(x, y);
                const bool wasText = IsText(a.At(x, y));
                if (wasText) {
                    ASSERT_EQ(colour, a.At(x, y)) << x << "," << y;
                    ++text;
                } else if (colour != 0) {
                    ASSERT_FALSE(IsText(colour)) << x << "," << y;
                    const int grey = int(colour & 0xFF);
                    ASSERT_EQ(colour, long(grey) << 16 | long(grey) << 8 | grey);
                    ++stars;
                }
            }
        }
        EXPECT_GT(text, 1000);
        EXPECT_GT(stars, 50);
        EXPECT_LE(stars, 150);
    }
}

TEST(HallScreen, ADamagedNameLengthDrawsNoMoreThanTheNameField) {
    // Valid scores and check words, but length bytes of 255 and names of any bytes: the
    // screen draws at most the 20 bytes of each name and nothing past the table.
    std::vector<uint8_t> bytes;
    for (int p = 0; p < 10; ++p) {
        std::vector<Place> one = {{std::string(20, char('A' + p)), uint16_t(100 - p)}};
        std::vector<uint8_t> entry = HallFile(one);
        for (int i = 2; i <= 20; ++i) entry[i] = uint8_t((p * 37 + i * 11) % 256);
        entry[0] = 255;
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    GameDir dir;
    dir.Write("KVRA.HI", bytes);
    auto result = kvratest::Run(dir, "kvra",
                                kMenuReady + kOpenHallOfFame + "wait 300\nshot " +
                                    dir.File("odd.png") + "\n" + kLeaveHallOfFame + kQuit,
                                kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.Read("KVRA.HI"), bytes);
    // Nothing of a name stands right of its 20th glyph (x 227 to 233).
    const Shot shot = ReadShot(dir.File("odd.png"));
    for (int row = 1; row <= 10; ++row) {
        for (int y = Top(row) + 1; y <= Top(row) + 9; ++y) {
            EXPECT_FALSE(IsText(shot.At(234, y)));
        }
    }
}
