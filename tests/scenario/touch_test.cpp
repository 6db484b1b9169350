// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The programs played by taps alone on the headless backend (the script's `tap X Y`, a
// press of the pointing device at that place of the screen): a game whose lamps are tapped
// is judged by the player's own keys, a tap beside the lamps is nothing, the name entry
// takes no tap and asks for typed text, the menu's items run from wherever the highlight
// is (a second tap before the first one's keys are read is dropped), the sound settings'
// lines are chosen, and setup's entries are selected, confirmed and its hint line's Enter
// and Esc tapped. The places tapped are found in the data files, not taken from the game.
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

struct Spot {
    int x, y;
};

std::string Tap(Spot s) {
    return "tap " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
}

// The middle of the pixels of a picture whose colours are `first` to `first + count - 1`.
Spot Middle(const std::vector<uint8_t>& picture, int first, int count) {
    long sx = 0, sy = 0, n = 0;
    for (int i = 0; i < 64000; ++i) {
        if (picture[i] < first || picture[i] >= first + count) continue;
        sx += i % 320, sy += i / 320, ++n;
    }
    EXPECT_GT(n, 0) << "no pixels of colours " << first << " on";
    return n ? Spot{int(sx / n), int(sy / n)} : Spot{0, 0};
}

// A lamp's middle: where its brightest entry, its first, is painted on the board.
Spot Lamp(const GameDir& dir, int lamp) {
    const std::vector<uint8_t> board = dir.Read("PICT.1");
    return Middle(board, kLamps[lamp], 1);
}

// A menu item's middle: its label and frame in its group's four entries.
Spot Item(const GameDir& dir, int item) {
    return Middle(Decode(dir.Read("PICT.2")), kItemGroup[item], 4);
}

// The zero-point hall of fame: any score earns place 1.
std::vector<uint8_t> ZeroHall() {
    std::vector<Place> places;
    for (int p = 0; p < 10; ++p) places.push_back({std::string(1, char('A' + p)), 0});
    return HallFile(places);
}

const char* const kLit[4] = {"1 63 0 0", "21 0 63 0", "41 0 0 63", "61 63 63 0"};

}  // namespace

TEST(Touch, AGameByTapsIsJudgedByThePlayersKeysAndTapsBesideTheLampsAreNothing) {
    GameDir dir;
    dir.WriteText("KEYS", "QWER");
    dir.Write("KVRA.HI", ZeroHall());
    // Beside the lamps: the panel above them, between the first two, under the last.
    const Spot beside[] = {
        {160, 100}, {(Lamp(dir, 0).x + Lamp(dir, 1).x) / 2, Lamp(dir, 0).y}, {Lamp(dir, 3).x, 196}};
    std::string script = kMenuReady + Tap(Item(dir, 1)) + "until-pixel 65 66 225 5000\n";
    for (int i = 0; i < 4; ++i) {
        script += "on-dac " + std::string(kLit[i]) + " " + Tap(beside[i % 3]);
        script += "on-dac " + std::string(kLit[i]) + " " + Tap(Lamp(dir, i));
    }
    script += "wait 6000\nrules-off\n";
    // Then the lamp after the lit one: wrong.
    for (int i = 0; i < 4; ++i)
        script += "on-dac " + std::string(kLit[i]) + " " + Tap(Lamp(dir, (i + 1) % 4));
    // The name entry (its green shade set): a tap is no letter; the name is typed.
    script += "until-dac 2 0 20 0 30000\nrules-off\nwait 300\n" + Tap({40, 40}) +
              "wait 300\ntype TAP\nkey Enter\nuntil-pixel 53 42 1 5000\nwait 300\n" + Tap({5, 5}) +
              kBackInMenu + Tap(Item(dir, 6));
    const RunResult r = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + kQuitLines);
    // The menu's item 1 (Enter), the game's lamp keys in the player's letters only, the
    // name, the table's Space, item 6 from item 1 (two down, one right, Enter).
    const std::vector<int> keys = KeysRead(r);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front(), 13);
    std::size_t at = 1;
    int lamps = 0;
    for (; at < keys.size() && std::string("QWER").find(char(keys[at])) != std::string::npos;
         ++at) {
        ++lamps;
    }
    const std::vector<int> rest(keys.begin() + at, keys.end());
    EXPECT_EQ(rest, (std::vector<int>{'T', 'A', 'P', 13, 32, 0, 80, 0, 80, 0, 77, 13}));
    const std::vector<Place> places = ReadPlaces(dir.Read("KVRA.HI"));
    ASSERT_EQ(places.size(), 10u);
    EXPECT_EQ(places[0].name, "TAP");
    // Every lamp key but the last counted; the taps beside the lamps gave no key at all.
    EXPECT_GE(lamps, 4);
    EXPECT_EQ(places[0].score, lamps - 1);
    EXPECT_GE(r.Events("press").size(), std::size_t(2 * lamps));
    EXPECT_EQ(r.Events("text-entry"),
              (std::vector<std::string>{"text-entry on", "text-entry off"}));
}

TEST(Touch, AMenuItemRunsFromWhereverTheHighlightIsAndASecondTapWaitsForNone) {
    GameDir dir;
    // Item 7 from item 1 (three times down), a tap on item 2 at once after it (dropped:
    // the first tap's keys still wait), a tap in the hall of fame, then item 6 from item 7.
    const std::string script = kMenuReady + Tap(Item(dir, 7)) + Tap(Item(dir, 2)) +
                               "until-pixel 53 42 1 5000\nwait 300\n" + Tap({300, 190}) +
                               Highlighted(7, 5000) + "wait 300\n" + Tap(Item(dir, 6));
    const RunResult r = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kStart + kQuitLines);
    EXPECT_EQ(KeysRead(r), (std::vector<int>{0, 80, 0, 80, 0, 80, 13, 32, 0, 75, 13}));
}

TEST(Touch, ASoundLineIsChosenByATapAndTheCardsIsOutOfReachWithoutACard) {
    GameDir dir;
    // The sound settings from item 1; the card's line (no card: nothing), the speaker's
    // line (from silence: one down, Enter), a tap on the last line; then a game, whose
    // correct taps beep on the speaker.
    std::string script = kMenuReady + Tap(Item(dir, 2)) + "wait 500\n" + Tap({40, 92}) +
                         "wait 200\n" + Tap({40, 103}) + "wait 500\n" + Tap({160, 150}) +
                         Highlighted(2, 5000) + "wait 300\n" + Tap(Item(dir, 1)) +
                         "until-pixel 65 66 225 5000\n";
    for (int i = 0; i < 4; ++i)
        script += "on-dac " + std::string(kLit[i]) + " " + Tap(Lamp(dir, i));
    script += "wait 4000\nclose\n";
    const RunResult r = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<int> keys = KeysRead(r);
    ASSERT_GE(keys.size(), 9u);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.begin() + 9),
              (std::vector<int>{0, 77, 13, 0, 80, 13, 32, 0, 75}));
    EXPECT_FALSE(r.Events("tone").empty()) << "no beep on the speaker";
}

TEST(Touch, SetupsEntriesAreSelectedByATapAndConfirmedByASecondAndItsHintLineIsEnterAndEsc) {
    // The first list: 11 cards from row 7 on, the detected Sound Blaster 16 (entry 9) chosen.
    const auto row = [](int entry) { return Tap({20, 6 + entry}); };
    // The hint line, row 24: "Enter to confirm" from column 35, "Esc to cancel" from 54.
    const std::string enter = Tap({40, 23}), esc = Tap({60, 23}), elsewhere = Tap({5, 23});
    {
        GameDir dir(true, {});
        const RunResult r =
            kvratest::Run(dir, "setup", "wait 50\n" + row(10) + "wait 50\n" + row(10));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(KeysRead(r), (std::vector<int>{0, 80, 13}));
        EXPECT_EQ(dir.Read("SOUNDS.CFG"),
                  std::vector<uint8_t>(kNoSoundConfig, kNoSoundConfig + 14));
    }
    {
        // Up to the first card, confirmed on the hint line; a tap beside its words is
        // nothing; the next list left with its Esc: nothing saved.
        GameDir dir(true, {});
        const RunResult r =
            kvratest::Run(dir, "setup",
                          "wait 50\n" + row(0) + "wait 50\n" + enter + "wait 50\n" + elsewhere +
                              "wait 50\n" + row(13) + "wait 50\n" + esc);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<int> expected;
        for (int i = 0; i < 9; ++i) expected.insert(expected.end(), {0, 72});
        expected.insert(expected.end(), {13, 27});
        EXPECT_EQ(KeysRead(r), expected);
        EXPECT_FALSE(dir.Exists("SOUNDS.CFG"));
        EXPECT_NE(r.out.find("Asetuksia ei tallennettu!"), std::string::npos) << r.out;
    }
}
