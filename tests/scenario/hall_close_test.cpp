// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// A result is never lost to the close button: the window closed, or the session ended
// (SIGTERM, SIGHUP), while the name is asked keeps the entry with the name typed so far,
// saved before the program takes the machine down. A close during a game, and Ctrl+C's
// interrupt, end as they always did, without a new entry.
#include <csignal>

#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

class HallClose : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sequence_ = LearnSequence(); }

    // A table of nobodies: any score of 1 or more earns place 1.
    static std::vector<Place> Zeros() {
        std::vector<Place> places;
        for (int p = 1; p <= 10; ++p) places.push_back({std::string(1, char('A' + p - 1)), 0});
        return places;
    }

    // Three right keys and a wrong one, then the name entry (its palette's dark green).
    static std::string ToNameEntry() {
        const uint8_t wrong = sequence_[3] == kLamps[0] ? kLamps[1] : kLamps[0];
        return kMenuReady + kStartGame + LampLit(sequence_[0]) + KeySteps(sequence_, 1, 3) +
               "key " + Letter(wrong) + "\nuntil-dac 2 0 20 0 30000\nwait 200\n";
    }

    static std::vector<uint8_t> sequence_;
};

std::vector<uint8_t> HallClose::sequence_;

// The number of the first trace line that reads `event`, -1 if none.
long LineOf(const RunResult& result, const std::string& event) {
    const auto lines = result.TraceLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == event) return long(i);
    }
    return -1;
}

// The number of the trace line that saved KVRA.HI (its rename), -1 if none.
long SaveLine(const RunResult& result) {
    const auto lines = result.TraceLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("rename ", 0) == 0 && lines[i].ends_with(" KVRA.HI")) return long(i);
    }
    return -1;
}

}  // namespace

TEST_F(HallClose, ClosingTheNameEntryKeepsTheNameTypedSoFar) {
    ASSERT_EQ(sequence_.size(), 150u);
    struct Case {
        const char* how;
        const char* typed;
        int exitCode;
        const char* stored;
    } const cases[] = {
        {"close", "type AB\n", 0, "AB"},
        {"signal TERM", "type AB\n", 128 + SIGTERM, "AB"},
        {"signal HUP", "type A\nkey Space\ntype C\n", 128 + SIGHUP, "A C"},
        // Nothing typed: the entry stores one blank, as Enter would.
        {"close", "", 0, " "},
        // Typed and rubbed out again.
        {"signal TERM", "type XY\nkey Esc\ntype Q\nkey Backspace\n", 128 + SIGTERM, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " after " + c.typed);
        GameDir dir;
        dir.Write("KVRA.HI", HallFile(Zeros()));
        const auto result = kvratest::Run(
            dir, "kvra", ToNameEntry() + c.typed + "wait 300\n" + c.how + "\n", kClock);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        std::vector<Place> expected = Zeros();
        expected.insert(expected.begin(), Place{c.stored, 3});
        expected.pop_back();
        EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(expected));
        // Saved first, then the machine goes down (the timer vector back, text mode).
        const long saved = SaveLine(result);
        ASSERT_GE(saved, 0) << "KVRA.HI was not saved";
        EXPECT_LT(saved, LineOf(result, "vector 1C default"));
        EXPECT_LT(saved, LineOf(result, "mode 3"));
        EXPECT_EQ(result.TraceLines().back(), "exit " + std::to_string(c.exitCode));
    }
}

TEST_F(HallClose, OtherEndsKeepTheTableAsItWas) {
    struct Case {
        const char* what;
        std::string script;
        int exitCode;
    } const cases[] = {
        // The score of a game in progress was not yet earned.
        {"close during a game",
         kMenuReady + kStartGame + LampLit(sequence_[0]) + KeySteps(sequence_, 1, 5) + "close\n",
         0},
        {"SIGTERM during a game",
         kMenuReady + kStartGame + LampLit(sequence_[0]) + KeySteps(sequence_, 1, 5) +
             "signal TERM\n",
         128 + SIGTERM},
        // Ctrl+C at the terminal is the player breaking off, not the host closing.
        {"SIGINT in the name entry", ToNameEntry() + "type AB\nwait 300\nsignal INT\n",
         128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        const auto table = HallFile(Zeros());
        dir.Write("KVRA.HI", table);
        const auto result = kvratest::Run(dir, "kvra", c.script, kClock);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(Hex(dir.Read("KVRA.HI")), Hex(table));
        EXPECT_EQ(SaveLine(result), -1);
        // The machine still goes down in order.
        EXPECT_GE(LineOf(result, "vector 1C default"), 0);
        EXPECT_EQ(result.TraceLines().back(), "exit " + std::to_string(c.exitCode));
    }
}

TEST_F(HallClose, EnterStillSavesOnceAndTheTableShowsBeforeAClose) {
    // After Enter the entry is saved at once; a close on the table screen that follows
    // does not store it a second time.
    GameDir dir;
    dir.Write("KVRA.HI", HallFile(Zeros()));
    const auto result = kvratest::Run(
        dir, "kvra", ToNameEntry() + "type ZED\nkey Enter\nuntil-pixel 53 42 1 5000\nclose\n",
        kClock);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Renames(result, "KVRA.HI"), 1u);
    EXPECT_EQ(ReadPlaces(dir.Read("KVRA.HI"))[0].name, "ZED");
}
