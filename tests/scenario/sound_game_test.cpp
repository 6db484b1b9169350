// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's sound on the real binary: the kit's failures and their messages, the card, the
// speaker and silence through the menu, a game and its end, the sound settings' moves, the
// notice without expanded memory, and the songs at quitting. What was played is read from the
// trace and from the KVRA_AUDIO recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/kvratest.h"

using kvratest::GameDir;
using kvratest::kBackInMenu;
using kvratest::kMenuReady;
using kvratest::kQuit;
using kvratest::kStart;
using kvratest::PlayAndLose;
using kvratest::RunResult;

namespace {

// Back from the sound settings the menu highlights item 2.
const std::string kBackAtItem2 = "until-dac 40 0 0 63 30000\nwait 300\n";
// The PC speaker's square, in full scale (the level of the stand-in PC's speaker).
constexpr double kSpeakerLevel = 4608 / 32768.0;

// A Sound Blaster 16 at 220h, IRQ 5, DMA 1, 22050 Hz, 16-bit stereo.
const std::vector<uint8_t> kCard = {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05,
                                    0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00};

struct Event {
    long ms;
    std::string text;
};

// The trace's events whose word begins with one of `words`, in order with their times.
std::vector<Event> Timed(const RunResult& result, std::vector<std::string> words) {
    std::vector<Event> events;
    std::istringstream in(result.trace);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        const std::string text = line.substr(space + 1);
        for (const std::string& w : words) {
            if (text.rfind(w, 0) == 0) events.push_back({std::stol(line.substr(0, space)), text});
        }
    }
    return events;
}

std::vector<std::string> Texts(const std::vector<Event>& events, long from = 0) {
    std::vector<std::string> texts;
    for (const Event& e : events) {
        if (e.ms >= from) texts.push_back(e.text);
    }
    return texts;
}

long TimeOf(const RunResult& result, const std::string& text, int nth = 0) {
    for (const Event& e : Timed(result, {text})) {
        if (e.text == text && nth-- == 0) return e.ms;
    }
    return -1;
}

// The recording: 16-bit samples (any channel count) and its rate.
struct Wav {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
    // Root mean square of the stretch from `from` to `to` seconds, in full scale.
    double Rms(double from, double to) const {
        const std::size_t a = std::size_t(from * rate) * channels;
        const std::size_t b = std::min(samples.size(), std::size_t(to * rate) * channels);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0;
    }
    int Peak(double from, double to) const {
        const std::size_t a = std::size_t(from * rate) * channels;
        const std::size_t b = std::min(samples.size(), std::size_t(to * rate) * channels);
        int peak = 0;
        for (std::size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    }
};

Wav ReadWav(const std::vector<uint8_t>& bytes) {
    Wav wav;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return wav;
    wav.channels = bytes[22];
    wav.rate = int(bytes[24] | bytes[25] << 8 | bytes[26] << 16);
    EXPECT_EQ(bytes[34], 16) << "16-bit recording expected";
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

RunResult Play(const GameDir& dir, const std::string& script, kvratest::Env env = {}) {
    env.push_back({"KVRA_AUDIO", dir.File("out.wav")});
    return kvratest::Run(dir, "kvra", script, env);
}

// The settings screen from item 1, the highlight moved by `moves`, confirmed, and back.
std::string Settings(const std::string& moves) {
    return "key Right\nkey Enter\nwait 300\n" + moves + "key Enter\nwait 100\nkey Space\n" +
           kBackAtItem2 + "key Left\nwait 100\n";
}

// A hall of fame that no short game enters: every place 149.
std::vector<uint8_t> FullHall() {
    std::vector<uint8_t> bytes;
    for (int p = 0; p < 10; ++p) {
        std::vector<uint8_t> entry(25, 0);
        entry[0] = 1;
        entry[1] = 'X';
        entry[21] = 149;
        const uint16_t check = uint16_t(149 + 'X');
        entry[23] = uint8_t(check & 0xFF);
        entry[24] = uint8_t(check >> 8);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

}  // namespace

// ---- The kit's failures ---------------------------------------------------------------------

TEST(SoundFailures, AShortConfigEndsThroughTheKitsErrorExit) {
    std::vector<uint8_t> config = kCard;
    config.pop_back();  // 13 bytes
    GameDir dir(true, config);
    auto result = Play(dir, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kStart + "KALVO Error: Unexpected end of file\r\n");
    EXPECT_EQ(
        Texts(Timed(result, {"vector", "mode", "exit"})),
        (std::vector<std::string>{"vector 1C program", "mode 3", "vector 1C default", "exit 0"}));
}

TEST(SoundFailures, KitFailuresAfterTheIntroEndInTextModeWithTheirMessage) {
    struct Case {
        const char* what;
        const char* file;
        std::vector<uint8_t> bytes;  // replaces the file, same size
        kvratest::Env env;
        const char* message;
    };
    std::vector<uint8_t> song(180880, 0x55);  // SONG.2's size, no module tag
    std::vector<Case> cases = {
        {"damaged song", "SONG.2", song, {}, "Invalid module file"},
        {"card not installed",
         nullptr,
         {},
         {{"KVRA_CARDS", "gus"}},
         "Sound Device hardware failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir(true, kCard);
        if (c.file) dir.Write(c.file, c.bytes);
        auto result = Play(dir, "", c.env);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, kStart + "KALVO Error: " + c.message + "\r\n");
        const auto ends = Texts(Timed(result, {"vector", "mode 3", "exit"}));
        ASSERT_GE(ends.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(ends.end() - 3, ends.end()),
                  (std::vector<std::string>{"mode 3", "vector 1C default", "exit 0"}));
    }
}

TEST(SoundFailures, NoSoundDeviceWithAnotherRateCountsAsACard) {
    GameDir dir(
        true, {0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x56, 0x00, 0x00});
    auto result = Play(dir, kMenuReady + "wait 1000\n" + kQuit);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* song : {"open SONG.2", "open SONG.1", "open SONG.3", "open SONG.4"}) {
        EXPECT_GE(TimeOf(result, song), 0) << song;
    }
    EXPECT_GE(TimeOf(result, "module-start SONG.1"), 0);
    // The No Sound device mixes into nothing.
    EXPECT_EQ(ReadWav(dir.Read("out.wav")).Peak(0, 1000), 0);
}

// ---- The card ------------------------------------------------------------------------------

TEST(SoundCard, MenuSongGameBeepsAndGameOverMusic) {
    GameDir dir(true, kCard);
    dir.Write("KVRA.HI", FullHall());
    auto result = Play(dir, kMenuReady + "wait 3000\n" + PlayAndLose(6000) + kBackInMenu + kQuit);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The intro's alarm, then the menu's song, heard.
    const long menu = TimeOf(result, "module-start SONG.1");
    ASSERT_GT(menu, 0);
    const Wav wav = ReadWav(dir.Read("out.wav"));
    ASSERT_EQ(wav.rate, 22050);
    ASSERT_EQ(wav.channels, 2);
    EXPECT_GT(wav.Rms(menu / 1000.0 + 0.5, menu / 1000.0 + 3.0), 0.01);

    // Every correct key beeps on channel 0 at 9000 Hz while the game's song plays.
    const long game = TimeOf(result, "module-start SONG.2");
    const long over = TimeOf(result, "module-stop SONG.2");
    ASSERT_GT(game, menu);
    std::vector<Event> beeps;
    for (const Event& e : Timed(result, {"sample"})) {
        if (e.ms >= game) beeps.push_back(e);
    }
    ASSERT_GE(beeps.size(), 5u);
    for (const Event& e : beeps) {
        EXPECT_EQ(e.text, "sample 0 9000");
        EXPECT_LT(e.ms, over);
    }
    // The keys the game judged: one beep for each but the last, wrong, one.
    int letters = 0;
    for (const Event& e : Timed(result, {"key"})) {
        if (e.ms > game && e.ms <= over && std::strchr("asdf", std::stoi(e.text.substr(4)))) {
            ++letters;
        }
    }
    EXPECT_EQ(int(beeps.size()), letters - 1);

    // The game-over effect plays its own song and stops it; no speaker tone anywhere.
    EXPECT_EQ(Texts(Timed(result, {"module-"}), game),
              (std::vector<std::string>{
                  "module-stop SONG.1", "module-start SONG.2", "module-stop SONG.2",
                  "module-start SONG.3", "module-stop SONG.3", "module-start SONG.1",
                  "module-stop SONG.1", "module-free SONG.2", "module-free SONG.1",
                  "module-free SONG.3", "module-free SONG.4"}));
    EXPECT_TRUE(result.Events("tone").empty());
}

TEST(SoundCard, SettingsMoveTheSongOnlyWhenTheChoiceLeavesOrReachesTheCard) {
    GameDir dir(true, kCard);
    const std::string script = kMenuReady + Settings("") +              // the card again: nothing
                               "wait 500\n" + Settings("key Down\n") +  // speaker: stop
                               "wait 500\n" + Settings("key Down\n") +  // silence: nothing
                               "wait 500\n" + Settings("key Down\n") +  // wraps to the card
                               "wait 500\n" +
                               "key Right\nkey Enter\nwait 300\nkey Up\nkey Esc\n" +  // Esc
                               kBackAtItem2 + "key Left\nwait 100\n" + kQuit;
    auto result = Play(dir, script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Texts(Timed(result, {"module-start", "module-stop"})),
              (std::vector<std::string>{"module-start SONG.1", "module-stop SONG.1",
                                        "module-start SONG.1", "module-stop SONG.1"}));
    // The restart is from the beginning: the song's first seconds sound the same again.
    const Wav wav = ReadWav(dir.Read("out.wav"));
    const double first = TimeOf(result, "module-start SONG.1") / 1000.0;
    const double again = TimeOf(result, "module-start SONG.1", 1) / 1000.0;
    EXPECT_NEAR(wav.Rms(first, first + 0.3), wav.Rms(again, again + 0.3), 0.002);
    // Quitting stops the song before the songs are freed.
    const auto last = Texts(Timed(result, {"module-stop", "module-free"}));
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last[1], "module-stop SONG.1");
    EXPECT_EQ(last[2], "module-free SONG.2");
}

// ---- The speaker and silence ----------------------------------------------------------------

TEST(SoundSpeaker, BeepsClickAndGameOverSweepsWithoutTouchingASong) {
    GameDir dir(true, kCard);
    dir.Write("KVRA.HI", FullHall());
    auto result =
        Play(dir, kMenuReady + Settings("key Down\n") + PlayAndLose(6000) + kBackInMenu + kQuit);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long stopped = TimeOf(result, "module-stop SONG.1");
    ASSERT_GT(stopped, 0);
    EXPECT_EQ(Texts(Timed(result, {"module-start", "sample"}), stopped + 1),
              std::vector<std::string>{});

    // The beeps: 200 Hz for 1 ms; then the effect's rising tone and its signal.
    std::vector<std::string> tones = result.Events("tone");
    std::size_t clicks = 0;
    while (clicks + 1 < tones.size() && tones[clicks] == "tone 200" &&
           tones[clicks + 1] == "tone off") {
        clicks += 2;
    }
    EXPECT_GE(clicks / 2, 3u);
    std::vector<std::string> effect(tones.begin() + long(clicks), tones.end());
    std::vector<std::string> expected;
    for (int hz = 110; hz <= 2100; hz += 10) expected.push_back("tone " + std::to_string(hz));
    for (const char* t :
         {"tone 500", "tone 1000", "tone 500", "tone 1000", "tone 500", "tone 200", "tone off"}) {
        expected.push_back(t);
    }
    EXPECT_EQ(effect, expected);

    // The speaker is heard at its level, band-limited: its square never overshoots much past
    // the level.
    const Wav wav = ReadWav(dir.Read("out.wav"));
    const double sweep = TimeOf(result, "tone 110") / 1000.0;
    EXPECT_NEAR(wav.Rms(sweep + 0.1, sweep + 1.0), kSpeakerLevel, 0.012);
    EXPECT_LT(wav.Peak(sweep, sweep + 3.0), int(kSpeakerLevel * 32768 * 1.15));
}

// ---- Levels ----------------------------------------------------------------------------------

// The alarm of the intro stands 3 to 5 dB above the menu song that follows it, and the speaker
// sounds within 3 dB of the card's music, so a player who switches between the two hears no
// jump: the menu song over one whole pass, the game-over song over the effect.
TEST(SoundLevels, TheAlarmLeadsTheMenuSongAndTheSpeakerMatchesTheCardMusic) {
    auto db = [](double rms) { return 20.0 * std::log10(rms); };
    GameDir card(true, kCard);
    card.Write("KVRA.HI", FullHall());
    auto played = Play(card, kMenuReady + "wait 78000\n" + PlayAndLose(3000) + kBackInMenu + kQuit);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const Wav music = ReadWav(card.Read("out.wav"));
    const double alarm = TimeOf(played, "sample 0 9000") / 1000.0;
    const double menu = TimeOf(played, "module-start SONG.1") / 1000.0;
    const double over = TimeOf(played, "module-start SONG.3") / 1000.0;
    const double overEnd = TimeOf(played, "module-stop SONG.3") / 1000.0;
    ASSERT_GE(alarm, 0);
    ASSERT_GT(over, menu + 77);
    const double menuDb = db(music.Rms(menu, menu + 76.8));  // the song's first pass
    const double lead = db(music.Rms(alarm, alarm + 1.48)) - menuDb;
    EXPECT_GE(lead, 3.0);
    EXPECT_LE(lead, 5.0);

    GameDir speaker(true, kCard);
    speaker.Write("KVRA.HI", FullHall());
    auto beeped =
        Play(speaker, kMenuReady + Settings("key Down\n") + PlayAndLose(0) + kBackInMenu + kQuit);
    ASSERT_EQ(beeped.exitCode, 0) << beeped.err;
    const Wav tones = ReadWav(speaker.Read("out.wav"));
    const double sweep = TimeOf(beeped, "tone 110") / 1000.0;
    const double speakerDb = db(tones.Rms(sweep, sweep + (overEnd - over)));
    EXPECT_NEAR(speakerDb, menuDb, 3.0);
    EXPECT_NEAR(speakerDb, db(music.Rms(over, overEnd)), 3.0);
}

TEST(SoundSilent, NoSoundAtAllInSoundMode3) {
    GameDir dir(true, kCard);
    dir.Write("KVRA.HI", FullHall());
    auto result =
        Play(dir, kMenuReady + Settings("key Up\n") + PlayAndLose(3000) + kBackInMenu + kQuit);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const long stopped = TimeOf(result, "module-stop SONG.1");
    ASSERT_GT(stopped, 0);
    EXPECT_EQ(Texts(Timed(result, {"module-start", "sample", "tone"}), stopped + 1),
              std::vector<std::string>{});
    const Wav wav = ReadWav(dir.Read("out.wav"));
    EXPECT_EQ(wav.Peak(stopped / 1000.0 + 0.05, 1000), 0);
}

TEST(SoundSilent, WithoutExpandedMemoryTheNoticeThenASilentGame) {
    GameDir dir(true, kCard);
    auto result =
        Play(dir, "wait 100\nshot-text ems.txt\nkey x\n" + kMenuReady + kQuit, {{"KVRA_EMS", "0"}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.out,
        kStart +
            "\r\nK.V.R.A ei voi soittaa \xC3\xA4\xC3\xA4nikortilla musiikkeja koska et "
            "ole ladannut EMS\r\najuria (esim. EMM386).\x07\r\n" +
            "Kalvo Valley Reactor Alert\r\nKiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n\r\n");
    // The two lines are light red on the text screen.
    const std::vector<uint8_t> attrBytes = dir.Read("ems.txt.attr");
    std::istringstream attrs(std::string(attrBytes.begin(), attrBytes.end()));
    std::string row;
    int red = 0;
    while (std::getline(attrs, row)) {
        if (row.rfind("0C 0C 0C", 0) == 0) ++red;
    }
    EXPECT_EQ(red, 2);
    // The key was waited for, then nothing more of the card: no sample, no song.
    EXPECT_EQ(result.Events("key").front(), "key 120");
    EXPECT_TRUE(Timed(result, {"module-", "sample"}).empty());
    EXPECT_EQ(Timed(result, {"open SND", "open SONG"}).size(), 6u);  // the start-up's checks only
}

TEST(SoundSilent, ANoticeWaitingForAKeyEndsTheRunWhenTheScriptRunsOut) {
    // The notice's read begins while the script still waits; when the wait ends, no key
    // can come, and the run ends then, not an hour later at the time limit.
    GameDir dir(true, kCard);
    auto result = Play(dir, "wait 3000\n", {{"KVRA_EMS", "0"}});
    EXPECT_EQ(result.exitCode, 125) << result.err;
    EXPECT_EQ(result.err, "headless: input script exhausted\n");
    EXPECT_EQ(Timed(result, {"exit"}).back().ms, 3000);
}
