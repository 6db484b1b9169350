// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game-over effect on the real binary: how long it runs, which keys end it early and
// which do not, what the screen shows at the white point, and the speaker's tones.
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// Item 2 (the sound settings) without a card: up to the speaker, Enter, the closing key;
// then back to item 1.
const std::string kSpeakerPrelude = kMenuReady +
                                    "key Right\nkey Enter\nwait 300\nkey Up\nwait 100\n"
                                    "key Enter\nwait 300\nkey Space\n"
                                    "until-dac 40 0 0 63 5000\nwait 300\nkey Left\nwait 300\n";

class GameOver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        silent_ = LearnSequence();
        speaker_ = LearnSequence(nullptr, nullptr, kSpeakerPrelude);
    }

    // After the prelude: a wrong first key with step 1 lit, then `then`.
    static std::string WrongFirstKey(const std::vector<uint8_t>& sequence,
                                     const std::string& prelude, const std::string& then) {
        const uint8_t wrong = sequence[0] == kLamps[0] ? kLamps[1] : kLamps[0];
        return prelude + kStartGame + LampLit(sequence[0]) + "key " + Letter(wrong) + "\n" + then;
    }

    static std::vector<uint8_t> silent_, speaker_;
};

std::vector<uint8_t> GameOver::silent_;
std::vector<uint8_t> GameOver::speaker_;

// The time the program read the first key `code` at or after `from` ms, -1 if never.
long KeyTime(const RunResult& result, int code, long from = 0) {
    for (const TraceEvent& e : TimedEvents(result, "key")) {
        if (e.ms >= from && e.text == "key " + std::to_string(code)) return e.ms;
    }
    return -1;
}

// The wrong key: the first letter the game read.
long WrongKeyTime(const RunResult& result) {
    for (const TraceEvent& e : TimedEvents(result, "key")) {
        const int code = std::stoi(e.text.substr(4));
        if (code == 'a' || code == 's') return e.ms;
    }
    return -1;
}

}  // namespace

TEST_F(GameOver, KeysEndItOnlyDuringTheFadesAndThePause) {
    ASSERT_EQ(silent_.size(), 150u);
    // A marker key x queued `at` ms after the wrong key; the time the program reads it
    // (the FlushKeys after the effect, or the tone's own read) from the wrong key. The
    // wrong key itself is read up to a tick after it was queued.
    struct Case {
        const char* when;
        int at;
        long from, to;
    } cases[] = {
        // Swallowed at once by the rising tone, which runs on.
        {"rising tone", 100, 45, 101},
        // The fade to white ends at its current step: the picture is never shown.
        {"fade to white", 1000, 945, 1080},
        {"fade from white", 3500, 3445, 3520},
        // The pause ends, the fade to black still runs its 64 frames.
        {"pause", 5000, 5000 - 55 + 900, 5000 + 930},
        // Not read during the fade to black: the effect ends at its full length.
        {"fade to black", 7200, 7400, 7900},
    };
    long fullLength = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        GameDir dir;
        auto result = kvratest::Run(
            dir, "kvra",
            WrongFirstKey(silent_, kMenuReady,
                          "wait " + std::to_string(c.at) + "\nkey x\n" + kBackInMenu + kQuit),
            kClock);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const long wrong = WrongKeyTime(result);
        ASSERT_GE(wrong, 0);
        const long marker = KeyTime(result, 'x', wrong);
        ASSERT_GE(marker, 0);
        EXPECT_GE(marker - wrong, c.from);
        EXPECT_LE(marker - wrong, c.to);
        if (c.at == 7200) fullLength = marker - wrong;
    }
    // A key during the rising tone does not shorten the effect.
    GameDir dir;
    auto result =
        kvratest::Run(dir, "kvra",
                      WrongFirstKey(silent_, kMenuReady,
                                    "wait 100\nkey x\nwait 7100\nkey y\n" + kBackInMenu + kQuit),
                      kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long wrong = WrongKeyTime(result);
    EXPECT_EQ(KeyTime(result, 'y', wrong) - wrong, fullLength);
}

TEST_F(GameOver, TheBoardFadesToWhiteButForColourZeroThenThePictureShows) {
    ASSERT_EQ(silent_.size(), 150u);
    GameDir dir;
    auto result =
        kvratest::Run(dir, "kvra",
                      WrongFirstKey(silent_, kMenuReady,
                                    "wait 100\nshot " + dir.File("board.png") +
                                        "\nuntil-dac 1 63 63 63 5000\nshot " +
                                        dir.File("white.png") + "\nwait 2500\nshot " +
                                        dir.File("pause.png") + "\n" + kBackInMenu + kQuit),
                      kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Shot board = ReadShot(dir.File("board.png"));
    const Shot white = ReadShot(dir.File("white.png"));
    const Shot pause = ReadShot(dir.File("pause.png"));
    ASSERT_EQ(board.width, 320);
    ASSERT_EQ(white.width, 320);
    ASSERT_EQ(pause.width, 320);
    // At the white point the board is still there: its black pixels (colour 0) stay black,
    // every other pixel is white.
    long blacks = 0, others = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const long c = white.At(x, y);
            if (c == 0) {
                ++blacks;
                EXPECT_EQ(board.At(x, y), 0) << x << "," << y;
            } else {
                ++others;
                ASSERT_EQ(c, 0xFFFFFF) << x << "," << y;
            }
        }
    }
    EXPECT_GT(others, 0);
    // In the pause the game-over picture shows in its own colours.
    long differ = 0, notWhite = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            differ += pause.At(x, y) != board.At(x, y);
            notWhite += pause.At(x, y) != 0xFFFFFF;
        }
    }
    EXPECT_GT(differ, 10000);
    EXPECT_GT(notWhite, 10000);
}

TEST_F(GameOver, TheSpeakerRisesThenPlaysItsFadeTonesAndFallsSilent) {
    ASSERT_EQ(speaker_.size(), 150u);
    std::vector<std::string> expected;
    for (int c = 1; c <= 200; ++c) expected.push_back("tone " + std::to_string(10 * c + 100));
    for (int hz : {500, 1000, 500, 1000, 500, 200})
        expected.push_back("tone " + std::to_string(hz));
    expected.push_back("tone off");

    GameDir dir;
    auto result = kvratest::Run(
        dir, "kvra", WrongFirstKey(speaker_, kSpeakerPrelude, kBackInMenu + kQuit), kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long wrong = WrongKeyTime(result);
    std::vector<std::string> tones;
    long silentAt = -1;
    for (const TraceEvent& e : TimedEvents(result, "tone")) {
        if (e.ms < wrong) continue;
        tones.push_back(e.text);
        if (e.text == "tone off") {
            silentAt = e.ms;
            break;
        }
    }
    EXPECT_EQ(tones, expected);
    EXPECT_GT(silentAt - wrong, 7400);
    EXPECT_TRUE(result.Events("module-start").empty());

    // A key during the fade to white silences the speaker at once.
    result = kvratest::Run(
        dir, "kvra",
        WrongFirstKey(speaker_, kSpeakerPrelude, "wait 1000\nkey x\n" + kBackInMenu + kQuit),
        kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long early = WrongKeyTime(result);
    const long marker = KeyTime(result, 'x', early);
    long off = -1;
    for (const TraceEvent& e : TimedEvents(result, "tone")) {
        if (e.ms >= early && e.text == "tone off") {
            off = e.ms;
            break;
        }
    }
    EXPECT_GE(off, 0);
    EXPECT_LE(off, marker);
    EXPECT_LT(off - early, 1100);
}
