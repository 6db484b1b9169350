// Input scripts and readers shared by the scenario tests of the game, the hall of fame and
// the keys: reaching the menu and the board, playing by the lamps, learning the sequence of
// a known start, building hall of fame tables, reading the trace's times and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace gamescript {

using kvratest::GameDir;
using kvratest::Highlighted;
using kvratest::KeysRead;
using kvratest::kMenuReady;
using kvratest::ReadShot;
using kvratest::Rgb;
using kvratest::Run;
using kvratest::RunResult;
using kvratest::Shot;

// The start's own two lines, as UTF-8.
const std::string kStart =
    "Kalvo Valley Reactor Alert\r\nVapor Lynx & Kvarton esitt\xC3\xA4\xC3\xA4\r\n";
const std::string kQuitLines =
    "Kalvo Valley Reactor Alert\r\nKiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n\r\n";
const std::string kCheatMessage =
    "\xC3\x84l\xC3\xA4 yrit\xC3\xA4 huijata     ...\x07\x07\x07\x07\x07\r\n";

// Every run starts at the same time of day, so the same keys before a game give the same
// sequence.
const kvratest::Env kClock = {{"KVRA_CLOCK", "12:34:56.78"}};

// From item 1: Enter starts the game; the countdown's 9 (its body at (65, 66)) shows it runs.
const std::string kStartGame = "key Enter\nuntil-pixel 65 66 225 5000\n";
// From item 1 of a menu that takes keys: item 6 quits.
const std::string kQuit = "key Down\nkey Down\nkey Right\nkey Enter\n";
// Back in the menu after a game or a screen.
const std::string kBackInMenu = "until-dac 16 0 0 63 60000\nwait 300\n";
// From item 1: item 7 opens the hall of fame; the script goes on once place 1's number
// shows (its body at (53, 42)).
const std::string kOpenHallOfFame =
    "key Down\nkey Down\nkey Down\nkey Enter\nuntil-pixel 53 42 1 5000\n";
// A key leaves the hall of fame; back on item 7, up to item 1 again.
const std::string kLeaveHallOfFame =
    "key Space\nuntil-dac 32 0 0 63 5000\nwait 300\nkey Up\nkey Up\nkey Up\nwait 100\n";

constexpr uint8_t kLamps[4] = {1, 21, 41, 61};

inline int LampIndex(uint8_t code) {
    return (code - 1) / 20;
}

// The default key for a lamp, in small letters.
inline char Letter(uint8_t code) {
    return "asdf"[LampIndex(code)];
}

// Waits until the lamp is lit (the colour of its first entry).
inline std::string LampLit(uint8_t code, int ms = 60000) {
    static const char* lit[4] = {"63 0 0", "0 63 0", "0 0 63", "63 63 0"};
    return "until-dac " + std::to_string(code) + " " + lit[LampIndex(code)] + " " +
           std::to_string(ms) + "\n";
}

// Standing rules that key each lamp as it lights, with the given four letters.
inline std::string PlayByTheLamps(const std::string& letters = "asdf") {
    std::string script;
    static const char* lit[4] = {"63 0 0", "0 63 0", "0 0 63", "63 63 0"};
    for (int i = 0; i < 4; ++i) {
        script +=
            "on-dac " + std::to_string(kLamps[i]) + " " + lit[i] + " key " + letters[i] + "\n";
    }
    return script;
}

// Keys the given steps (1-based, inclusive) ahead of the lamps, one key a tick or so, so the
// keyboard buffer never overflows.
inline std::string KeySteps(const std::vector<uint8_t>& sequence, int from, int to) {
    std::string script;
    for (int step = from; step <= to; ++step) {
        script += std::string("key ") + Letter(sequence[step - 1]) + "\nwait 60\n";
    }
    return script;
}

struct TraceEvent {
    long ms;
    std::string text;
};

inline std::vector<TraceEvent> TimedEvents(const RunResult& result, const std::string& word) {
    std::vector<TraceEvent> events;
    std::istringstream in(result.trace);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string text = line.substr(space + 1);
        if (text == word || text.rfind(word + " ", 0) == 0) {
            events.push_back({std::stol(line.substr(0, space)), text});
        }
    }
    return events;
}

// Plays one perfect game by the lamps from a fresh start and reads the sequence back from
// the keys the game read; the game then ends on a wrong key at the lit last step. The
// prelude leads to the menu's item 1 ready for keys; later runs with the same prelude meet
// the same sequence.
inline std::vector<uint8_t> LearnSequence(RunResult* played = nullptr,
                                          std::vector<uint8_t>* hallFile = nullptr,
                                          const std::string& prelude = kMenuReady) {
    GameDir dir;
    const std::string script = prelude + kStartGame + PlayByTheLamps() +
                               "wait 60000\nrules-off\nkey a\n"
                               "wait 12000\nkey Enter\nwait 500\nkey Space\n" +
                               kBackInMenu + kQuit;
    RunResult result = kvratest::Run(dir, "kvra", script, kClock);
    std::vector<uint8_t> sequence;
    const std::vector<int> keys = KeysRead(result);
    // The game's keys are the first letters read (the prelude uses none): the 150 lamps,
    // then the wrong key.
    const char* letters = "asdf";
    std::size_t i = 0;
    while (i < keys.size() && (keys[i] == 0 || !std::strchr(letters, keys[i]))) ++i;
    for (; i < keys.size() && sequence.size() < 150; ++i) {
        const char* at = std::strchr(letters, keys[i]);
        if (!at || keys[i] == 0) break;
        sequence.push_back(kLamps[at - letters]);
    }
    if (played) *played = result;
    if (hallFile) *hallFile = dir.Read("KVRA.HI");
    return sequence;
}

// How often the program renamed a finished record file over the named one.
inline std::size_t Renames(const RunResult& result, const std::string& name) {
    std::size_t count = 0;
    for (const std::string& e : result.Events("rename")) {
        if (e.size() > name.size() &&
            e.compare(e.size() - name.size() - 1, std::string::npos, " " + name) == 0) {
            ++count;
        }
    }
    return count;
}

// ---- Hall of fame tables -----------------------------------------------------------------

struct Place {
    std::string name;
    uint16_t score;
};

// 250 bytes: length, 20 name bytes (the rest filled with `fill`), score, check word.
inline std::vector<uint8_t> HallFile(const std::vector<Place>& places, uint8_t fill = 0) {
    std::vector<uint8_t> bytes;
    for (const Place& p : places) {
        std::vector<uint8_t> entry(25, fill);
        entry[0] = uint8_t(p.name.size());
        std::memcpy(entry.data() + 1, p.name.data(), p.name.size());
        const uint16_t check = uint16_t(p.score + entry[1]);
        entry[21] = uint8_t(p.score & 0xFF);
        entry[22] = uint8_t(p.score >> 8);
        entry[23] = uint8_t(check & 0xFF);
        entry[24] = uint8_t(check >> 8);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

inline std::vector<Place> DefaultPlaces() {
    std::vector<Place> places;
    for (int p = 1; p <= 10; ++p) places.push_back({"TIETOKONE", uint16_t(22 - 2 * p)});
    return places;
}

// The places of a stored table: names by their length byte, scores; checks the file's size
// and every check word.
inline std::vector<Place> ReadPlaces(const std::vector<uint8_t>& bytes) {
    std::vector<Place> places;
    EXPECT_EQ(bytes.size(), 250u);
    for (std::size_t at = 0; at + 25 <= bytes.size(); at += 25) {
        const uint8_t length = bytes[at] <= 20 ? bytes[at] : 20;
        Place p{std::string(bytes.begin() + at + 1, bytes.begin() + at + 1 + length),
                uint16_t(bytes[at + 21] | bytes[at + 22] << 8)};
        const uint16_t check = uint16_t(bytes[at + 23] | bytes[at + 24] << 8);
        EXPECT_EQ(check, uint16_t(p.score + bytes[at + 1])) << "place " << at / 25 + 1;
        places.push_back(p);
    }
    return places;
}

inline std::string Show(const std::vector<Place>& places) {
    std::string s;
    for (const Place& p : places) s += "[" + p.name + " " + std::to_string(p.score) + "]";
    return s;
}

// ---- Screenshots -------------------------------------------------------------------------

}  // namespace gamescript
