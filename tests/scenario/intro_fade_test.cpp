// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The intro on the real binary: its alarm on the card, the fade-in of 64 retraces, the
// pictures reloaded, two seconds, the fade-out; silent with the same timing without a card.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/kvratest.h"

using kvratest::GameDir;
using kvratest::RunResult;

namespace {

const std::vector<uint8_t> kCard = {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05,
                                    0x00, 0x01, 0x00, 0x44, 0xAC, 0x0A, 0x00};

// The trace from the switch to mode 13h up to the menu's first event, as "ms event" with
// the time counted from the switch.
std::vector<std::string> IntroEvents(const RunResult& result) {
    std::vector<std::string> events;
    std::istringstream in(result.trace);
    std::string line;
    long start = -1;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        const long ms = std::stol(line.substr(0, space));
        const std::string text = line.substr(space + 1);
        if (text == "mode 13") start = ms;
        if (start < 0 || text.rfind("key", 0) == 0) continue;
        events.push_back(std::to_string(ms - start) + " " + text);
        if (text == "open SND.1" || text == "module-start SONG.1" || text == "mode 3") break;
    }
    return events;
}

// 64 retraces at 70 a second, the pictures at once, 2000 ms, 64 retraces.
const std::vector<std::string> kPictures = {"914 open PICT.2", "914 open PICT.6",
                                            "914 open PICT.1"};

}  // namespace

TEST(Intro, WithACardTheAlarmPlaysAsThePictureFadesIn) {
    GameDir dir(true, kCard);
    auto result = kvratest::Run(dir, "kvra",
                                "until-dac 16 0 0 63 30000\nwait 200\nkey Down\nkey Down\n"
                                "key Right\nkey Enter\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> expected = {"0 mode 13", "0 open PICT.5", "0 open SND.2",
                                         "0 sample 0 9000"};
    expected.insert(expected.end(), kPictures.begin(), kPictures.end());
    expected.push_back("3828 open SND.1");
    EXPECT_EQ(IntroEvents(result), expected);
}

TEST(Intro, WithoutACardTheSameTimingInSilence) {
    GameDir dir(false,
                std::vector<uint8_t>(kvratest::kNoSoundConfig, kvratest::kNoSoundConfig + 14));
    // Only the pictures: SND.2 is neither needed nor opened.
    GameDir source;
    for (const char* name :
         {"PICT.1", "PICT.2", "PICT.3", "PICT.5", "PICT.6", "PICT.7", "PICT.8"}) {
        dir.Write(name, source.Read(name));
    }
    // Keys typed during the intro are not read by it.
    auto result = kvratest::Run(dir, "kvra",
                                "key a\nkey b\nuntil-dac 16 0 0 63 30000\nwait 200\nkey Down\n"
                                "key Down\nkey Right\nkey Enter\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> expected = {"0 mode 13", "0 open PICT.5"};
    expected.insert(expected.end(), kPictures.begin(), kPictures.end());
    std::vector<std::string> events = IntroEvents(result);
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + long(expected.size())),
              expected);
    // The two keys wait for the menu, which throws them away as it starts, as the intro ends.
    long start = -1, firstKey = -1;
    std::istringstream in(result.trace);
    std::string line;
    while (std::getline(in, line)) {
        const long ms = std::stol(line.substr(0, line.find(' ')));
        const std::string text = line.substr(line.find(' ') + 1);
        if (text == "mode 13") start = ms;
        if (text == "key 97" && firstKey < 0) firstKey = ms;
    }
    EXPECT_EQ(firstKey - start, 3828);
}
