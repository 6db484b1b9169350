// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The file KEYS at start-up: four capitals are used, anything else gives the default keys
// A, S, D, F in memory and in the file.
#include "tests/support/kvratest.h"

using namespace kvratest;

TEST(KeysFile, AnythingButFourCapitalsGivesTheDefaults) {
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},   {"empty", true, ""},       {"three", true, "QWE"},
        {"five", true, "QWERT"},  {"a digit", true, "ASD1"}, {"small", true, "asdf"},
        {"past Z", true, "QWE["}, {"below A", true, "@WER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.present) dir.WriteText("KEYS", c.bytes);
        auto result = kvratest::Run(dir, "kvra", kMenuReady + kQuit, kClock);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::vector<uint8_t> keys = dir.Read("KEYS");
        EXPECT_EQ(std::string(keys.begin(), keys.end()), "ASDF");
    }
}

TEST(KeysFile, FourCapitalsAreUsedAsTheGamesKeys) {
    GameDir dir;
    dir.WriteText("KEYS", "QWER");
    // Play by the lamps with Q, W, E, R for a while; the defaults' A is none of the keys.
    const std::string script = kMenuReady + kStartGame + PlayByTheLamps("qwer") +
                               "wait 9000\nrules-off\nkey a\nkey A\nwait 100\n"
                               "key q\nwait 100\nkey q\n"
                               "wait 12000\ntype k\nkey Enter\nwait 500\nkey Space\n" +
                               kBackInMenu + kQuit;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> keys = dir.Read("KEYS");
    EXPECT_EQ(std::string(keys.begin(), keys.end()), "QWER");
    EXPECT_EQ(Renames(result, "KEYS"), 0u);
    // About ten lamps were keyed in 9 s: the score entered the table.
    const std::vector<Place> places = ReadPlaces(dir.Read("KVRA.HI"));
    int entered = 0;
    for (const Place& p : places) {
        if (p.name == "K") {
            ++entered;
            EXPECT_GE(p.score, 8);
        }
    }
    EXPECT_EQ(entered, 1) << Show(places);
}
