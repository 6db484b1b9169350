// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The main menu on the real binary: the moves, the ignored keys, the extended keys.
#include <gtest/gtest.h>

#include "tests/support/kvratest.h"

using kvratest::GameDir;

namespace {

using kvratest::kItemGroup;
using kvratest::kMenuReady;

std::string Highlighted(int item) {
    return kvratest::Highlighted(item, 500);
}
// Not highlighted: the green of every other item.
std::string Plain(int item) {
    return "until-dac " + std::to_string(kItemGroup[item]) + " 0 63 0 500\n";
}

// From item 1: down twice, right once to item 6, whose Enter quits.
std::string QuitFromItemOne() {
    return "key Down\nkey Down\nkey Right\nwait 100\n" + Highlighted(6) + "key Enter\n";
}

}  // namespace

TEST(MainMenu, MovesFollowTheGrid) {
    struct Move {
        const char* key;
        int from, to;
    };
    // Every move the grid allows and every one it refuses, walked in one run.
    const Move moves[] = {
        {"Left", 1, 1},  {"Up", 1, 1},   {"Right", 1, 2}, {"Up", 2, 2},
        {"Right", 2, 3}, {"Left", 3, 2}, {"Down", 2, 4},  {"Down", 4, 6},
        {"Down", 6, 6},  {"Left", 6, 5}, {"Down", 5, 7},  {"Down", 7, 7},
        {"Right", 7, 7}, {"Up", 7, 5},   {"Up", 5, 3},    {"Up", 3, 1},
    };
    std::string script = kMenuReady;
    for (const Move& m : moves) {
        script += std::string("key ") + m.key + "\nwait 100\n" + Highlighted(m.to);
        if (m.from != m.to) script += Plain(m.from);
    }
    script += QuitFromItemOne();
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(MainMenu, LettersEscAndOtherKeysAreIgnored) {
    // H, K, M and P carry the arrows' second codes as characters; they must not move.
    std::string script = kMenuReady + "key Down\nwait 100\n" + Highlighted(3);
    for (const char* key : {"H", "K", "M", "P", "h", "Esc", "a", "1", "Tab", "Backspace"}) {
        script += std::string("key ") + key + "\nwait 100\n" + Highlighted(3) + Plain(1) +
                  Plain(4) + Plain(5);
    }
    script += "key Right\nwait 100\n" + Highlighted(4) + Plain(3);
    script += "key Down\nkey Enter\n";
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(MainMenu, AnExtendedKeyCountsByItsSecondCode) {
    // F1 (scan 59) and Del (83) are ignored; an extended key whose second code is 13 acts as
    // Enter (code N of 256 and above is an extended key with scan code N - 256).
    std::string script = kMenuReady + "key F1\nkey Del\nwait 100\n" + Highlighted(1) +
                         "key Down\nkey Down\nkey Right\nwait 100\n" + Highlighted(6) +
                         "key code 269\n";
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(result.Events("exit 0").empty());
}

TEST(MainMenu, SpaceRunsAnItemLikeEnter) {
    std::string script =
        kMenuReady + "key Down\nkey Down\nkey Right\nwait 100\n" + Highlighted(6) + "key Space\n";
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}
