// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The key setup screen of the menu: four new letters, refused repeats, ignored extended
// keys, the file written before the closing text, and Esc keeping the letters chosen so far
// for this run only.
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// From item 1: down and right to item 4.
const std::string kOpenSetup =
    "key Down\nkey Right\nkey Enter\nuntil-dac 7 63 63 0 5000\nwait 100\n";
// Back in the menu on item 4, then up and left to item 1 and quit.
const std::string kQuitFromSetup =
    "until-dac 36 0 0 63 5000\nwait 300\nkey Up\nkey Left\nwait 100\n" + kQuit;

// Which pixels of a letter slot (rows 1 to 8 of the glyph at x 75, the row under the
// cursor left out) are lit.
std::vector<bool> SlotMask(const Shot& shot, int colour) {
    std::vector<bool> mask;
    const int top = 10 * colour + 41;
    for (int y = top; y < top + 8; ++y) {
        for (int x = 75; x < 82; ++x) mask.push_back(shot.At(x, y) != 0);
    }
    return mask;
}

std::string Keys(const GameDir& dir) {
    const std::vector<uint8_t> keys = dir.Read("KEYS");
    return std::string(keys.begin(), keys.end());
}

}  // namespace

TEST(KeySetup, FourNewLettersAreSavedBeforeTheClosingText) {
    GameDir dir;
    // Red: q. Green: Q again is refused, the up arrow (its second code 72 is an H) is
    // ignored, then w. Blue: e. Yellow: r. The Enter that answers the closing text is
    // consumed: it does not open the setup again.
    const std::string script = kMenuReady + kOpenSetup +
                               "key q\nwait 100\nkey Q\nwait 100\nkey Up\nwait 100\nkey 1\n"
                               "wait 100\nkey w\nwait 100\nkey e\nwait 100\nkey r\nwait 300\n"
                               "shot " +
                               dir.File("closing.png") + "\nkey Enter\n" + kQuitFromSetup;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Keys(dir), "QWER");
    // The file is written after the fourth letter and before the key that answers the
    // closing text.
    const std::vector<std::string> lines = result.TraceLines();
    std::size_t saved = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("rename ", 0) == 0 && lines[i].size() > 5 &&
            lines[i].compare(lines[i].size() - 5, 5, " KEYS") == 0) {
            saved = i;
        }
    }
    ASSERT_LT(saved, lines.size());
    std::vector<std::string> keysBefore, keysAfter;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("key ", 0) == 0)
            (i < saved ? keysBefore : keysAfter).push_back(lines[i]);
    }
    ASSERT_FALSE(keysBefore.empty());
    ASSERT_FALSE(keysAfter.empty());
    EXPECT_EQ(keysBefore.back(), "key 114");  // r
    EXPECT_EQ(keysAfter.front(), "key 13");
    // The closing text stands in green at (20, 120): its first letter P.
    const Shot closing = ReadShot(dir.File("closing.png"));
    EXPECT_EQ(closing.At(23, 122), Rgb(0, 63, 0));
    // The new letters stand in their slots: Q in red where A stood.
    EXPECT_NE(SlotMask(closing, 1), SlotMask(closing, 2));
    EXPECT_EQ(closing.At(77, 51), Rgb(20, 0, 0));  // Q's top row: 1C with the same shade
}

TEST(KeySetup, EscKeepsTheLettersChosenSoFarForThisRunOnly) {
    GameDir dir;
    dir.WriteText("KEYS", "ASDF");
    // Red takes S although green holds S from before; Esc while setting green. A second
    // visit shows red and green both on S; Esc again.
    const std::string script = kMenuReady + kOpenSetup + "key s\nwait 100\nkey Esc\n" +
                               "until-dac 36 0 0 63 5000\nwait 300\nkey Enter\n"
                               "until-dac 7 63 63 0 5000\nwait 100\nshot " +
                               dir.File("second.png") + "\nkey Esc\n" + kQuitFromSetup;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Keys(dir), "ASDF");
    EXPECT_EQ(Renames(result, "KEYS"), 0u);
    const Shot second = ReadShot(dir.File("second.png"));
    EXPECT_EQ(SlotMask(second, 1), SlotMask(second, 2));  // S and S
    EXPECT_NE(SlotMask(second, 2), SlotMask(second, 3));  // S and D

    // The next start loads the file again: red is A, green S.
    result = kvratest::Run(
        dir, "kvra",
        kMenuReady + kOpenSetup + "shot " + dir.File("next.png") + "\nkey Esc\n" + kQuitFromSetup,
        kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Shot next = ReadShot(dir.File("next.png"));
    EXPECT_EQ(SlotMask(next, 2), SlotMask(second, 2));
    EXPECT_NE(SlotMask(next, 1), SlotMask(next, 2));
}
