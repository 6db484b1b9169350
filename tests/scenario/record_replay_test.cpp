// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// A run recorded with KVRA_RECORD replays exactly on the headless host: the same trace, event
// for event at the same machine times, and the same record files, from the record alone
// (its clock line and the start files it notes).
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// A Sound Blaster 16 at 220h, IRQ 5, DMA 1, 22050 Hz, 16-bit stereo: songs in the trace.
const std::vector<uint8_t> kCard = {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05,
                                    0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00};

// The record's "# file NAME HEX" lines as files.
std::vector<std::pair<std::string, std::vector<uint8_t>>> StartFiles(const std::string& record) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::istringstream in(record);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# file ", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        std::string name, hex;
        words >> name >> hex;
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        files.push_back({name, bytes});
    }
    return files;
}

// Replays `record` in a fresh game folder holding the start files it notes.
RunResult Replay(const std::string& record, GameDir& dir) {
    for (const auto& [name, bytes] : StartFiles(record)) dir.Write(name, bytes);
    return kvratest::Run(dir, "kvra", record);
}

}  // namespace

TEST(RecordReplay, AHeadlessRunReplaysEventForEvent) {
    GameDir dir(true, kCard);
    // Scores from 9 down to 0: both games of the run earn a place.
    std::vector<Place> places;
    for (int p = 0; p < 10; ++p) places.push_back({std::string(1, char('A' + p)), uint16_t(9 - p)});
    dir.Write("KVRA.HI", HallFile(places));
    dir.Write("KEYS", {'A', 'S', 'D', 'F'});
    // New keys, a game with the card's songs into the hall of fame, then the speaker for the
    // rest of the run and a game with its beeps and tones, and quitting.
    const std::vector<std::string> qwer = {"key q", "key w", "key e", "key r"};
    const std::string script =
        kMenuReady + "key Down\nkey Right\nkey Enter\nuntil-dac 7 63 63 0 5000\nwait 100\n" +
        "key q\nwait 100\nkey w\nwait 100\nkey e\nwait 100\nkey r\nwait 300\nkey Enter\nuntil-dac "
        "36 0 0 63 5000\nwait 300\nkey Up\n"
        "key Left\nwait 100\n" +
        PlayAndLose(5500, qwer) + "until-dac 2 0 20 0 30000\ntype KVRA\nkey Enter\n" +
        "until-pixel 53 42 1 5000\nwait 500\nkey Space\n" + kBackInMenu +
        "key Right\nkey Enter\nwait 300\nkey Down\nkey Enter\nwait 100\nkey Space\n"
        "until-dac 40 0 0 63 30000\nwait 300\nkey Left\nwait 100\n" +
        PlayAndLose(5000, qwer) + "until-dac 2 0 20 0 30000\ntype PC\nkey Enter\n" +
        "until-pixel 53 42 1 5000\nwait 500\nkey Space\n" + kBackInMenu + kQuit;
    auto played = kvratest::Run(dir, "kvra", script, {{"KVRA_RECORD", dir.File("run.rec")}});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // The run did what it should: new keys, two entries, the songs and the speaker's tones.
    ASSERT_EQ(dir.Read("KEYS"), (std::vector<uint8_t>{'Q', 'W', 'E', 'R'}));
    const std::string table = Show(ReadPlaces(dir.Read("KVRA.HI")));
    ASSERT_NE(table.find("[KVRA "), std::string::npos) << table;
    ASSERT_NE(table.find("[PC "), std::string::npos) << table;
    ASSERT_FALSE(played.Events("module-start").empty());
    ASSERT_FALSE(played.Events("tone").empty());

    const std::string record = ReadFile(dir.File("run.rec"));
    EXPECT_NE(record.find("\nclock 12:00:00.00\n"), std::string::npos) << record;
    GameDir again(true, {});
    auto replayed = Replay(record, again);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.trace, played.trace);
    EXPECT_EQ(again.Read("KVRA.HI"), dir.Read("KVRA.HI"));
    EXPECT_EQ(again.Read("KEYS"), dir.Read("KEYS"));
    EXPECT_EQ(again.Read("SOUNDS.CFG"), kCard);
}

TEST(RecordReplay, TheClockAndTheWaysOutFromOutsideAreRecorded) {
    // The start clock decides the sequence; a close and a signal end the replay as they
    // ended the run.
    struct Case {
        const char* end;
        int exitCode;
    } const cases[] = {{"close", 0}, {"signal TERM", 143}, {"signal HUP", 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        GameDir dir;
        const std::string script = kMenuReady + PlayAndLose(5000) + "wait 700\n" + c.end + "\n";
        auto played = kvratest::Run(
            dir, "kvra", script, {{"KVRA_CLOCK", "07:08:09.10"}, {"KVRA_RECORD", dir.File("r")}});
        ASSERT_EQ(played.exitCode, c.exitCode) << played.err;
        const std::string record = ReadFile(dir.File("r"));
        EXPECT_NE(record.find("\nclock 07:08:09.10\n"), std::string::npos);
        EXPECT_NE(record.find(std::string("\n").append(c.end).append("\n")), std::string::npos)
            << record;
        GameDir again(true, {});
        auto replayed = Replay(record, again);
        EXPECT_EQ(replayed.exitCode, c.exitCode) << replayed.err;
        EXPECT_EQ(replayed.trace, played.trace);
    }
}
