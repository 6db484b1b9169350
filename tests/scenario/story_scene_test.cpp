// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The story screen on the real binary: the drive, the flash with the caption, the second
// picture, and the ways a key ends it; then the menu as it was.
#include <gtest/gtest.h>

#include <algorithm>

// The program's palette tables, compiled in: the flash keeps the scene's entries 0 to 5.
#include "graphics/palettes.h"
#include "tests/support/kvratest.h"

using kvratest::GameDir;
using namespace kvratest;

namespace {

// The person's head (D1h) is on the screen as soon as the scene is: the scene has begun.
const std::string kSceneShown = "until-pixel 216 101 209 3000\n";
// The left-facing tractor's exhaust (1Ch) at its first place, x = 107.
const std::string kTractorAtStart = "until-pixel 109 106 28 3000\n";
// The flash turns entry 224, black in the scene's palette, white.
const std::string kFlash = "until-dac 224 63 63 63 10000\n";
// The person's pose after the wave of step 20: arm down (its hand, CAh, at the left).
const std::string kArmDown = "until-pixel 211 104 202 1\n";
// A standing rule that queues an X whenever the flash happens.
const std::string kReportFlash = "on-dac 224 63 63 63 key X\n";

// The tractor's rectangle at x, compared with the scene, PICT.7. The first check, on a
// pixel the left-facing tractor covers, waits for the erase at the end of the step; the
// others look at the same moment, before the menu comes.
std::string TractorErased(const GameDir& dir, int x) {
    const auto scene = Decode(dir.Read("PICT.7"));
    auto check = [&](int px, int py, int ms) {
        return "until-pixel " + std::to_string(px) + " " + std::to_string(py) + " " +
               std::to_string(scene[py * 320 + px]) + " " + std::to_string(ms) + "\n";
    };
    std::string script = check(x, 106 + 5, 100);
    for (int y = 106; y < 117; ++y) {
        for (int p = x; p < x + 16; ++p) script += check(p, y, 1);
    }
    return script;
}

// A sample of the pixels where the second picture differs from the scene.
std::string SecondPictureShown(const GameDir& dir) {
    const auto scene = Decode(dir.Read("PICT.7"));
    const auto second = Decode(dir.Read("PICT.8"));
    std::string script;
    int checked = 0;
    for (int i = 0; i < 64000; i += 11) {
        if (second[i] == scene[i]) continue;
        script += "until-pixel " + std::to_string(i % 320) + " " + std::to_string(i / 320) + " " +
                  std::to_string(second[i]) + " 1\n";
        ++checked;
    }
    EXPECT_GT(checked, 1000) << "the two story pictures hardly differ";
    return script;
}

// When the scene opened its second file (the start-up opens every file once before the
// graphics mode): the moment the drive begins, but for FlushKeys' few milliseconds.
long SceneStart(const kvratest::RunResult& result) {
    const auto modes = Times(result, "mode 13");
    for (long t : Times(result, "open PICT.8")) {
        if (!modes.empty() && t >= modes.front()) return t;
    }
    return -1;
}
constexpr long kFlushSlack = 20;

long FirstRead(const kvratest::RunResult& result, int code) {
    const auto times = Times(result, "key " + std::to_string(code));
    return times.empty() ? -1 : times.front();
}

}  // namespace

TEST(StoryScreen, AKeyDuringTheDriveEndsItBeforeTheNextStepWithoutTheFlash) {
    GameDir dir;
    // 1530 ms into the drive the tractor is inside its 26th step (60 ms each).
    const std::string script = kMenuReady + kRunStory + kSceneShown + kTractorAtStart +
                               kReportFlash + "wait 1530\nkey Space\n" +
                               TractorErased(dir, 108 - 26) + kArmDown + "wait 9000\n" +
                               MenuIsBack(dir, 3, "menu.png") + "rules-off\n" + kQuitFromStory;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long start = SceneStart(result);
    ASSERT_GE(start, 0);
    // Queued at start + 1530, inside step 26; step 27 would begin at start + 1560.
    const long read = FirstRead(result, 32);
    EXPECT_GE(read, start + 1530);
    EXPECT_LE(read, start + 1560 + kFlushSlack);
    const auto keys = KeysRead(result);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 'X'), 0) << "the flash happened";
    ExpectFireBurns(dir, "menu.png");
}

TEST(StoryScreen, TheFlashKeepsTheDarkestColoursAndAKeyOverTheCaptionEndsItAtOnce) {
    GameDir dir;
    // The caption's corners (its black ground, over the white scene) and the black line
    // under it.
    const std::string caption =
        "until-pixel 65 156 0 1\nuntil-pixel 289 175 0 1\nuntil-pixel 65 176 0 1\n"
        "until-pixel 289 176 0 1\n";
    std::string flash = "until-dac 6 63 63 63 1\nuntil-dac 255 63 63 63 1\n";
    for (int i = 0; i < 6; ++i) {
        flash += "until-dac " + std::to_string(i) + " " + std::to_string(AnimationPalette[3 * i]) +
                 " " + std::to_string(AnimationPalette[3 * i + 1]) + " " +
                 std::to_string(AnimationPalette[3 * i + 2]) + " 1\n";
    }
    const std::string script = kMenuReady + kRunStory + kSceneShown + kFlash + flash + caption +
                               "wait 1000\nkey Space\nwait 100\n" + MenuIsBack(dir, 3, "menu.png") +
                               kQuitFromStory;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long start = SceneStart(result);
    // 120 steps of 60 ms, then the key a second into the caption's four: read at once, not
    // after the second picture three seconds later.
    const long read = FirstRead(result, 32);
    EXPECT_GE(read, start + 7200 + 1000);
    EXPECT_LE(read, start + 7200 + 1000 + kFlushSlack);
}

TEST(StoryScreen, WithoutAKeyTheSecondPictureStaysUntilTheMenuReadsOne) {
    GameDir dir;
    const std::string second = SecondPictureShown(dir);
    const std::string script = kMenuReady + kRunStory + kSceneShown + kFlash + "wait 4100\n" +
                               second + "wait 20000\n" + second + "key Space\nwait 100\n" +
                               MenuIsBack(dir, 3, "menu.png") + kQuitFromStory;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GE(FirstRead(result, 32), SceneStart(result) + 7200 + 24100);
    ExpectFireBurns(dir, "menu.png");
}

TEST(StoryScreen, KeysWaitingBeforeTheScreenAreThrownAway) {
    GameDir dir;
    const std::string script = kMenuReady + "key Down\nwait 100\n" + Highlighted(3) +
                               "key Enter\nkey a\nkey b\n" + kSceneShown + kFlash +
                               "wait 5000\nkey Space\nwait 100\n" + Highlighted(3, 3000) +
                               kQuitFromStory;
    auto result = kvratest::Run(dir, "kvra", script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto keys = KeysRead(result);
    // Read away by the scene before its drive, which then ran to the flash.
    EXPECT_NE(std::find(keys.begin(), keys.end(), 'a'), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), 'b'), keys.end());
    EXPECT_LT(FirstRead(result, 'b'), SceneStart(result) + kFlushSlack);
}
