// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The credits on the real binary: the palette they load, the scroll paced by the timer
// tick, its two ways to end, and the menu as it was afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The program's palette tables, compiled in: the menu's entry 57 must survive the credits.
#include "graphics/palettes.h"
#include "tests/support/kvratest.h"

using kvratest::GameDir;
using namespace kvratest;

namespace {

const std::string kCreditsShown = "until-dac 60 63 63 0 2000\n";

std::string Entry(int index, const uint8_t* palette) {
    return "until-dac " + std::to_string(index) + " " + std::to_string(palette[3 * index]) + " " +
           std::to_string(palette[3 * index + 1]) + " " + std::to_string(palette[3 * index + 2]) +
           " 1\n";
}

// The backdrop alone, PICT.3, on the rows where the last line was drawn and every ninth
// pixel elsewhere.
std::string CleanBackdrop(const GameDir& dir) {
    const auto backdrop = Decode(dir.Read("PICT.3"));
    std::string script;
    for (int i = 0; i < 64000; ++i) {
        if (i >= 16 * 320 && i % 9) continue;
        script += "until-pixel " + std::to_string(i % 320) + " " + std::to_string(i / 320) + " " +
                  std::to_string(backdrop[i]) + " 1\n";
    }
    return script;
}

// The first time `line` is traced after the graphics mode is set (the start-up opens every
// data file once before it).
long After(const kvratest::RunResult& result, const std::string& line, long from = 0) {
    const auto modes = Times(result, "mode 13");
    for (long t : Times(result, line)) {
        if (!modes.empty() && t >= modes.front() && t >= from) return t;
    }
    return -1;
}

// 524 frames, one timer tick each.
const long kScrollMs = std::lround(524 * 65536000.0 / 1193182.0);
const long kTickMs = 55;

}  // namespace

TEST(CreditsScreen, WithoutAKeyTheScrollRunsOutAndTheBackdropStaysUntilAKey) {
    GameDir dir;
    const std::string palette = Entry(0, CreditsPalette) + Entry(4, CreditsPalette) +
                                Entry(56, CreditsPalette) + Entry(57, MenuPalette) +
                                Entry(58, MenuPalette) + "until-dac 61 20 20 0 1\n" +
                                "until-dac 63 0 63 0 1\nuntil-dac 64 0 20 0 1\n";
    // "KOODI\" at y = 191 shows the eighth row of its K on row 199 in colour 60; its ninth
    // would be row 200, outside the layer.
    const std::string script = kMenuReady + kRunCredits + kCreditsShown + palette +
                               "until-pixel 141 199 60 2000\nwait 30000\n" + CleanBackdrop(dir) +
                               "key Space\nwait 100\n" + MenuIsBack(dir, 5, "menu.png") +
                               kQuitFromCredits;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long start = After(result, "open PICT.3");
    const long reload = After(result, "open PICT.2", start);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(reload - start, kScrollMs, kTickMs);
    EXPECT_GE(After(result, "key 32", start), start + 30000);
    ExpectFireBurns(dir, "menu.png");
}

TEST(CreditsScreen, AKeyEndsTheScrollAfterTheFrameAndIsTheKeyThatReturns) {
    GameDir dir;
    const std::string script = kMenuReady + kRunCredits + kCreditsShown +
                               "wait 5000\nkey Space\nwait 100\n" + MenuIsBack(dir, 5, "menu.png") +
                               kQuitFromCredits;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long start = After(result, "open PICT.3");
    const long reload = After(result, "open PICT.2", start);
    EXPECT_GE(reload - start, 5000);
    EXPECT_LE(reload - start, 5000 + kTickMs);
    // Read at once; the quitting keys that follow all reach the menu.
    EXPECT_EQ(After(result, "key 32", start), reload);
    const auto keys = KeysRead(result);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 32), 1);
    ExpectFireBurns(dir, "menu.png");
}
