// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Whole games on the real binary: a perfect game by the lamps, a completed game keyed ahead
// of them, lost games and their scores, the keys that count and those that do not, and the
// slow-machine notice.
#include <cmath>

#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

class Game : public ::testing::Test {
  protected:
    // One perfect game from the fixed start teaches the sequence every later run meets,
    // since they all reach the game with the same keys at the same times.
    static void SetUpTestSuite() { sequence_ = LearnSequence(&perfect_, &perfectHall_); }

    static const std::vector<uint8_t>& Sequence() { return sequence_; }

    // Keys steps 1..n ahead of the lamps, then step n's colour again, which is wrong.
    static std::string LoseAfter(int n) {
        std::string script =
            kMenuReady + kStartGame + LampLit(sequence_[0]) + KeySteps(sequence_, 1, n);
        const uint8_t again = n > 0 ? sequence_[n - 1] : NotFirst();
        return script + "key " + Letter(again) + "\n";
    }
    // A colour that step 1 does not have.
    static uint8_t NotFirst() { return sequence_[0] == kLamps[0] ? kLamps[1] : kLamps[0]; }

    static std::vector<uint8_t> sequence_;
    static RunResult perfect_;
    static std::vector<uint8_t> perfectHall_;
};

std::vector<uint8_t> Game::sequence_;
RunResult Game::perfect_;
std::vector<uint8_t> Game::perfectHall_;

// The name screen comes after the game-over effect; the hall of fame screen after the name.
const std::string kAfterEffect = "wait 12000\n";
std::string EnterName(const std::string& keys) {
    return kAfterEffect + keys + "key Enter\nwait 500\nkey Space\n" + kBackInMenu + kQuit;
}

}  // namespace

TEST_F(Game, APerfectGameByTheLampsReaches150OnTheLastLampAndTheNextKeyIsWrong) {
    ASSERT_EQ(Sequence().size(), 150u) << perfect_.err;
    for (std::size_t i = 1; i < Sequence().size(); ++i) {
        EXPECT_NE(Sequence()[i], Sequence()[i - 1]) << "steps " << i << " and " << i + 1;
    }
    EXPECT_EQ(perfect_.exitCode, 0) << perfect_.err;
    // Not completed: the run went on to the hall of fame and quit from the menu.
    EXPECT_EQ(perfect_.out, kStart + kQuitLines);
    // All 150 keys counted, the wrong one did not, and the empty name is stored as a space.
    std::vector<Place> expected = DefaultPlaces();
    expected.insert(expected.begin(), Place{" ", 150});
    expected.pop_back();
    EXPECT_EQ(Show(ReadPlaces(perfectHall_)), Show(expected));
    // The last lamp lit about 48 s after the start of the game (countdown 60 ticks, steps 1
    // to 149 815 ticks) and stayed lit until the wrong key, 60 s after the start.
    const auto keys = TimedEvents(perfect_, "key");
    ASSERT_GE(keys.size(), 152u);
    std::size_t enter = 0;
    while (enter < keys.size() && keys[enter].text != "key 13") ++enter;
    ASSERT_LT(enter + 151, keys.size());
    const long lastLamp = keys[enter + 150].ms - keys[enter].ms;
    EXPECT_GT(lastLamp, 3200 + 44000);
    EXPECT_LT(lastLamp, 3400 + 45400);
    const long wrong = keys[enter + 151].ms - keys[enter].ms;
    EXPECT_GE(wrong, 60000);
}

TEST_F(Game, EveryStepFromTheFirstIsShownForItsTicks) {
    ASSERT_EQ(Sequence().size(), 150u);
    // Each lamp's standing rule keys it as it lights, and the game reads that key in the
    // same pass: the key times are the lamps' times. A lamp lights on the tick that ends
    // the step before it (the countdown's last tick for step 1), and step s lasts
    // 10 - s / 15 ticks.
    const double kTickMs = 65536000.0 / 1193182.0;
    const auto keys = TimedEvents(perfect_, "key");
    std::size_t enter = 0;
    while (enter < keys.size() && keys[enter].text != "key 13") ++enter;
    ASSERT_LT(enter + 150, keys.size());
    for (int step = 1; step <= 150; ++step) {
        const long ms = keys[enter + step].ms;
        // The trace's whole milliseconds lie up to 1 ms before the tick's exact time.
        const double sinceTick = std::fmod(ms + 1.0, kTickMs);
        EXPECT_LE(sinceTick, 1.0) << "step " << step << " lit at " << ms;
        if (step == 150) break;
        const long shown = keys[enter + step + 1].ms - ms;
        EXPECT_NEAR(shown, (10 - step / 15) * kTickMs, 1.0) << "step " << step;
    }
}

TEST_F(Game, TheLastLampStaysLitPastTheWrapOfItsPassCount) {
    ASSERT_EQ(Sequence().size(), 150u);
    // Step 150's count of passes would come round to 0 after 65536 ticks (an hour) and move
    // the display to a step 151 that does not exist; the lamp stays lit instead, and the
    // player's next key still ends the game as lost with 150.
    const std::string script = kMenuReady + kStartGame + PlayByTheLamps() +
                               "wait 3700000\nrules-off\n" + LampLit(Sequence()[149], 10) +
                               "wait 1000\n" + LampLit(Sequence()[149], 10) + "key a\n" +
                               EnterName("");
    kvratest::Env env = kClock;
    env.push_back({"KVRA_LIMIT_MS", "7200000"});
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script, env);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadPlaces(dir.Read("KVRA.HI"))[0].score, 150);
}

TEST_F(Game, KeyingAllColoursAheadOfTheLampsCompletesTheGame) {
    ASSERT_EQ(Sequence().size(), 150u);
    // The first three colours during the countdown must not count, else every later key
    // would be judged against the wrong step.
    std::string script = kMenuReady + kStartGame + "wait 500\n" + KeySteps(Sequence(), 1, 3) +
                         LampLit(Sequence()[0]) + KeySteps(Sequence(), 1, 150);
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kStart +
                              "OK.. Vedit just KVRA:n l\xC3\xA4pi!\r\n"
                              "Se mit\xC3\xA4 oli oikeastaan mahdotonta!!\r\n"
                              "ONNEKSIOLKOON!!!\r\n");
    const auto modes = result.Events("mode");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), "mode 3");
    EXPECT_EQ(result.Events("vector 1C default").size(), 1u);
    // The completion comes when the display leaves step 149: 815 ticks after the countdown.
    const auto exits = TimedEvents(result, "exit");
    const auto keys = TimedEvents(result, "key");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].text, "exit 0");
    std::size_t enter = 0;
    while (enter < keys.size() && keys[enter].text != "key 13") ++enter;
    ASSERT_LT(enter, keys.size());
    const long took = exits[0].ms - keys[enter].ms;
    EXPECT_GT(took, 3200 + 44000);
    EXPECT_LT(took, 3400 + 45400);
}

TEST_F(Game, ALostGameScoresItsCorrectKeysOnlyAndEntersTheHallOfFame) {
    ASSERT_EQ(Sequence().size(), 150u);
    // 37 correct keys, mixed with keys that are none of the eight, small and capital
    // letters, and Del (its scan code 83 is an "S") for a green step; then step 37's
    // colour again, wrong as no two steps in a row share a colour.
    std::string script = kMenuReady + kStartGame + LampLit(Sequence()[0]);
    bool usedDel = false;
    for (int step = 1; step <= 37; ++step) {
        const uint8_t code = Sequence()[step - 1];
        if (step % 5 == 0) script += "key 1\nkey Esc\nkey Enter\nkey F1\nkey Up\nkey g\nwait 600\n";
        std::string key(1, Letter(code));
        if (code == kLamps[1] && !usedDel) {
            key = "Del";
            usedDel = true;
        } else if (step % 2 == 0) {
            key[0] = char(key[0] - 32);
        }
        script += "key " + key + "\nwait 60\n";
    }
    ASSERT_TRUE(usedDel) << "no green step among the first 37";
    script += std::string("key ") + char(Letter(Sequence()[36]) - 32) + "\n";
    script += EnterName("type abc\n");
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<Place> expected = DefaultPlaces();
    expected.insert(expected.begin(), Place{"ABC", 37});
    expected.pop_back();
    EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(expected));
}

TEST_F(Game, AWrongFirstKeyScoresNothing) {
    ASSERT_EQ(Sequence().size(), 150u);
    // Place 10 holds 0: a score of 0 equals it and does not enter.
    std::vector<Place> places = DefaultPlaces();
    places[9].score = 0;
    GameDir dir;
    dir.Write("KVRA.HI", HallFile(places));
    auto result = kvratest::Run(dir, "kvra", LoseAfter(0) + kBackInMenu + kQuit, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(places));
    EXPECT_EQ(Renames(result, "KVRA.HI"), 0u);
}

TEST_F(Game, AScoreEqualToPlaceTenStaysOutAndOneMoreEntersThere) {
    ASSERT_EQ(Sequence().size(), 150u);
    {
        GameDir dir;
        auto result = kvratest::Run(dir, "kvra", LoseAfter(2) + kBackInMenu + kQuit, kClock);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(DefaultPlaces()));
        // Only the start-up wrote the file (the empty one it found).
        EXPECT_EQ(Renames(result, "KVRA.HI"), 1u);
    }
    {
        GameDir dir;
        auto result = kvratest::Run(dir, "kvra", LoseAfter(3) + EnterName("type x\n"), kClock);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<Place> expected = DefaultPlaces();
        expected[9] = {"X", 3};
        EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(expected));
    }
}

TEST_F(Game, AScoreEqualToAnOlderOneEntersBelowIt) {
    ASSERT_EQ(Sequence().size(), 150u);
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", LoseAfter(14) + EnterName("type new\n"), kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<Place> expected = DefaultPlaces();
    expected.insert(expected.begin() + 4, Place{"NEW", 14});
    expected.pop_back();
    EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(expected));
}

TEST_F(Game, TheTypedNameFollowsItsEditingKeys) {
    ASSERT_EQ(Sequence().size(), 150u);
    struct Case {
        const char* keys;
        std::string name;
    } cases[] = {
        {"key A\nkey B\nkey Backspace\n", "A"},
        {"key A\nkey B\nkey Backspace\nkey C\n", "AC"},
        {"key Space\n", " "},
        {"", " "},
        {"key A\nkey Space\nkey B\nkey Esc\nkey D\n", "D"},
        {"key Backspace\nkey Esc\nkey x\n", "X"},
        {"key A\nkey Space\nkey Space\nkey B\nkey Space\nkey Backspace\n", "A  B"},
        // The twentieth character is refused until Backspace makes room.
        {"type abcdefghij\nwait 100\ntype klmnopqrst\n", "ABCDEFGHIJKLMNOPQRS"},
        {"type abcdefghij\nwait 100\ntype klmnopqrs\nkey T\nkey Backspace\nkey z\n",
         "ABCDEFGHIJKLMNOPQRZ"},
        // Digits, punctuation and an extended key's zero change nothing; the up arrow's
        // second code 72 types an H.
        {"key 1\nkey .\nkey Tab\nkey Up\nkey F1\n", "H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        GameDir dir;
        auto result = kvratest::Run(dir, "kvra", LoseAfter(3) + EnterName(c.keys), kClock);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<Place> expected = DefaultPlaces();
        expected[9] = {c.name, 3};
        EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(expected));
    }
}

TEST_F(Game, TheSlowMachineNoticeFollowsOnlyTheGameThatOverranATick) {
    ASSERT_EQ(Sequence().size(), 150u);
    // The first pass reads step 1's key and stalls for 300 ms on the way: it overruns its
    // tick. The menu then shows the notice and waits for a key.
    std::string script = kMenuReady + kStartGame + LampLit(Sequence()[0]) + "key " +
                         Letter(Sequence()[0]) + "\nstall 300\nwait 500\nkey " +
                         Letter(Sequence()[0]) + "\n";
    script += "until-pixel 11 13 180 20000\nwait 200\nkey Space\n" + kBackInMenu;
    // The next game runs at speed: the quit keys reach the menu at once, where a notice
    // would have thrown them away and waited. Its sequence is not known: the same letter
    // twice is wrong by the second key at the latest.
    script += "key Enter\nuntil-pixel 65 66 225 5000\nwait 4000\nkey a\nwait 100\nkey a\n" +
              kBackInMenu + kQuit;
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(GameWithACard, TheHallSongPlaysFromTheNameUntilTheTableIsLeft) {
    // A Sound Blaster 16 at 220h, IRQ 5, DMA 1.
    GameDir dir(
        true, {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00});
    // About ten lamps by the lamps, then the same letter twice: a score for the table.
    const std::string script = kMenuReady + kStartGame + PlayByTheLamps() +
                               "wait 9000\nrules-off\nkey a\nwait 100\nkey a\n" +
                               EnterName("type card\n");
    auto result = kvratest::Run(dir, "kvra", script, kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> songs;
    for (const std::string& e : result.TraceLines()) {
        if (e.rfind("module-start", 0) == 0 || e.rfind("module-stop", 0) == 0) songs.push_back(e);
    }
    const std::vector<std::string> expected = {
        "module-start SONG.1", "module-stop SONG.1",  // the menu, then the game
        "module-start SONG.2", "module-stop SONG.2",  // the game, then the game over
        "module-start SONG.3", "module-stop SONG.3",  // the game over
        "module-start SONG.4", "module-stop SONG.4",  // the name and the table
        "module-start SONG.1", "module-stop SONG.1",  // the menu again, until quitting
    };
    EXPECT_EQ(songs, expected);
    int entered = 0;
    for (const Place& p : ReadPlaces(dir.Read("KVRA.HI"))) entered += p.name == "CARD";
    EXPECT_EQ(entered, 1);
}
