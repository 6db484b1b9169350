// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The tests' support, one header for all of them.
//
// - Scenario runs: a fresh game folder in a temporary directory, and a run of the real kvra
//   or setup binary in it on the headless backend with an input script, its trace read
//   back; screenshots read back.
// - In-process machines for the unit tests: a temporary current folder and a headless
//   machine booted with an input script and a trace file.
// - Input scripts and readers of the game's scenarios: reaching the menu and the board,
//   playing by the lamps, learning the sequence of a known start, hall of fame tables, the
//   trace's times.
// - The story and credits scenarios: an independent reader of the coded pictures, the moves
//   to and from the two screens, and the check that the menu came back whole.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"

namespace kvratest {

// ---- Scenario runs ---------------------------------------------------------------------

extern const uint8_t kNoSoundConfig[14];

// A template for mkstemp or mkdtemp: NAME-XXXXXX in the temporary folder (TMPDIR, else /tmp).
std::string TempTemplate(const std::string& name);

// A temporary game folder, removed again at the end of the test.
class GameDir {
  public:
    // withData: copy the 13 generated data files; config: SOUNDS.CFG bytes (empty: none).
    explicit GameDir(bool withData = true,
                     std::vector<uint8_t> config = std::vector<uint8_t>(kNoSoundConfig,
                                                                        kNoSoundConfig + 14));
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& name, const std::string& text) const;
    std::vector<uint8_t> Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void Remove(const std::string& name) const;

  private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;  // the exit status, or 128 + signal
    std::string out;    // standard output, as bytes
    std::string err;    // standard error
    std::string trace;  // KVRA_TRACE contents
    // The trace lines whose event word is `event`, without their time stamps.
    std::vector<std::string> Events(const std::string& event) const;
    // All trace lines without their time stamps.
    std::vector<std::string> TraceLines() const;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs build/game/<program> in the folder with KVRA_HOST=headless, the script as KVRA_KEYS
// and a trace file; `env` adds or overrides variables (a value of "" unsets one). A run that
// takes longer than `limitSeconds` is killed (SIGALRM: exit code 142).
RunResult Run(const GameDir& dir, const std::string& program, const std::string& script,
              const Env& env = {}, unsigned limitSeconds = 300);

// The user of unprivileged runs: nobody when the tests run as the superuser (for whom no
// write protection holds), else the tests' own user.
struct User {
    unsigned uid, gid;
};
User UnprivilegedUser();
// Run, as that user (through setpriv when the tests run as the superuser). The program is
// copied into the folder first, as the build folder may be closed to that user, and the
// trace file is made there for it beforehand, as the folder may be read-only to it.
RunResult RunUnprivileged(const GameDir& dir, const std::string& program, const std::string& script,
                          const Env& env = {}, unsigned limitSeconds = 300);

std::string Hex(const std::vector<uint8_t>& bytes);

// The virtual times (ms) of the trace lines that read exactly "event args".
std::vector<long> Times(const RunResult& result, const std::string& line);
// The key codes the program read, in order.
std::vector<int> KeysRead(const RunResult& result);

// A screenshot the headless host wrote (`shot FILE.png`).
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The 8-bit colour of pixel (x, y) as 0xRRGGBB; -1 outside the picture.
    long At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const uint8_t* p = &rgb[std::size_t(3 * (y * width + x))];
        return long(p[0]) << 16 | long(p[1]) << 8 | p[2];
    }
};
// Reads a screenshot; an unreadable file fails the test and gives an empty shot.
Shot ReadShot(const std::string& path);
// A 6-bit DAC colour as a screenshot shows it.
inline long Rgb(int r, int g, int b) {
    auto up = [](int c) { return long((c << 2) | (c >> 4)); };
    return up(r) << 16 | up(g) << 8 | up(b);
}

// The menu: each item's first palette entry, which holds (0, 0, 63) while it is highlighted.
constexpr int kItemGroup[8] = {0, 16, 40, 24, 36, 20, 28, 32};
// The menu takes keys once item 1 is highlighted.
const std::string kMenuReady = "until-dac 16 0 0 63 30000\nwait 200\n";
// Waits up to `ms` for item `item` to be highlighted.
inline std::string Highlighted(int item, int ms = 1000) {
    return "until-dac " + std::to_string(kItemGroup[item]) + " 0 0 63 " + std::to_string(ms) + "\n";
}

// ---- In-process machines -----------------------------------------------------------------

// A step of a test that would hang if the code under test went wrong (a named pipe opened
// and waited on, a device read to its end) ends the test program when the time is up,
// instead of holding up the suite.
class TimeLimit {
  public:
    explicit TimeLimit(unsigned seconds) { alarm(seconds); }
    ~TimeLimit() { alarm(0); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Removes a test's folder, first making everything in it removable again (tests may
// write-protect files and folders).
inline void RemoveTree(const std::string& path) {
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(path, ec)) {
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path, ec);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The trace lines whose event word is `event`, without their time stamps.
inline std::vector<std::string> Events(const std::string& trace, const std::string& event) {
    std::vector<std::string> found;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(line.find(' ') + 1);
        if (line == event || line.rfind(event + " ", 0) == 0) found.push_back(line);
    }
    return found;
}

// A temporary folder that is the current directory while it lives.
class Folder {
  public:
    Folder() {
        std::string tmpl = TempTemplate("kvra-platform");
        path_ = mkdtemp(tmpl.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        RemoveTree(path_);
    }
    const std::string& Path() const { return path_; }
    std::string Trace() const { return ReadFile(path_ + "/.trace"); }

  private:
    std::string path_;
    std::filesystem::path old_;
};

// A cell of the text screen, 1-based as the text screen writer counts: its character and
// its attribute; and the characters of `count` cells of a row from `column`.
inline uint8_t CharAt(int column, int row) {
    return pc::TextMemory()[(row - 1) * pc::kTextColumns * 2 + (column - 1) * 2];
}
inline uint8_t AttrAt(int column, int row) {
    return pc::TextMemory()[(row - 1) * pc::kTextColumns * 2 + (column - 1) * 2 + 1];
}
inline std::string RowText(int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char(CharAt(column + i, row));
    return s;
}

// Boots the machine headless in the current folder with `script` as KVRA_KEYS and the
// trace in .trace there.
inline void BootHeadless(const std::string& script, const char* limitMs = nullptr,
                         const char* clock = nullptr) {
    WriteFile(".script", script);
    const std::string cwd = std::filesystem::current_path();
    setenv("KVRA_HOST", "headless", 1);
    setenv("KVRA_KEYS", (cwd + "/.script").c_str(), 1);
    setenv("KVRA_TRACE", (cwd + "/.trace").c_str(), 1);
    unsetenv("KVRA_STATS");
    unsetenv("KVRA_AUDIO");
    if (limitMs)
        setenv("KVRA_LIMIT_MS", limitMs, 1);
    else
        unsetenv("KVRA_LIMIT_MS");
    if (clock)
        setenv("KVRA_CLOCK", clock, 1);
    else
        unsetenv("KVRA_CLOCK");
    pc::Boot(pc::Program::Game);
}

// Every code waiting in the keyboard buffer of the machine booted here, in order.
inline std::vector<int> TypedCodes() {
    std::vector<int> codes;
    while (pc::KeyPressed()) codes.push_back(pc::ReadKey());
    return codes;
}

// ---- The game's scripts and readers -----------------------------------------------------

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

// A game from item 1 played by the lamps for `ms` from the start of the countdown (which
// takes 3.3 s) with the four lamp keys `keys` (the words after "on-dac I R G B": "key a",
// "pad B"), then lost at the next lamp on the key of another lamp, and the game-over effect
// waited out.
inline std::string PlayAndLose(int ms, const std::vector<std::string>& keys = {"key a", "key s",
                                                                               "key d", "key f"}) {
    std::string script = "key Enter\nuntil-pixel 65 66 225 5000\n";
    const char* lit[4] = {"1 63 0 0", "21 0 63 0", "41 0 0 63", "61 63 63 0"};
    if (ms > 0) {
        for (int i = 0; i < 4; ++i)
            script += "on-dac " + std::string(lit[i]) + " " + keys[i] + "\n";
        script += "wait " + std::to_string(ms) + "\nrules-off\n";
    }
    for (int i = 0; i < 4; ++i) {
        script += "on-dac " + std::string(lit[i]) + " " + keys[(i + 1) % 4] + "\n";
    }
    return script + "wait 14000\nrules-off\n";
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
    RunResult result = Run(dir, "kvra", script, kClock);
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

// ---- The story and the credits ----------------------------------------------------------

// The run-length code of the picture files, read on its own here: a byte of C0h and above
// is a run of its low six bits of the next byte.
inline std::vector<uint8_t> Decode(const std::vector<uint8_t>& coded) {
    std::vector<uint8_t> pixels;
    size_t at = 0;
    while (pixels.size() < 64000 && at < coded.size()) {
        const uint8_t b = coded[at++];
        if (b >= 0xC0) {
            const uint8_t value = at < coded.size() ? coded[at++] : 0;
            pixels.insert(pixels.end(), b & 0x3F, value);
        } else {
            pixels.push_back(b);
        }
    }
    pixels.resize(64000, 0);
    return pixels;
}

// Item 3 is below item 1, item 5 below item 3; item 6 is right of item 5.
const std::string kRunStory = "key Down\nwait 100\n" + Highlighted(3) + "key Enter\n";
const std::string kRunCredits =
    "key Down\nwait 100\nkey Down\nwait 100\n" + Highlighted(5) + "key Enter\n";
const std::string kQuitFromStory = "key Down\nwait 100\n" + Highlighted(5) +
                                   "key Right\nwait 100\n" + Highlighted(6) + "key Enter\n";
const std::string kQuitFromCredits = "key Right\nwait 100\n" + Highlighted(6) + "key Enter\n";

// Waits for the menu after a screen: its palette with the highlight still on `item`, the
// fire window black, the picture itself (every pixel outside the fire's window, compared
// with PICT.2), then a screenshot a little later to see the fire burning.
inline std::string MenuIsBack(const GameDir& dir, int item, const std::string& shot) {
    std::string script = Highlighted(item, 3000) + "until-dac 16 0 63 0 100\n" +
                         "until-dac 254 0 0 0 100\nuntil-dac 120 1 0 0 100\n" +
                         "until-dac 180 63 0 34 100\n";
    const auto menu = Decode(dir.Read("PICT.2"));
    for (int i = 0; i < 64000; i += 7) {
        if (menu[i] == 254) continue;
        script += "until-pixel " + std::to_string(i % 320) + " " + std::to_string(i / 320) + " " +
                  std::to_string(menu[i]) + " 1\n";
    }
    return script + "wait 700\nshot " + shot + "\n";
}

// In the screenshot, the fire shows through the menu's window pixels: most of the lower
// fire rows are lit.
inline void ExpectFireBurns(const GameDir& dir, const std::string& shot) {
    const auto menu = Decode(dir.Read("PICT.2"));
    const Shot screen = ReadShot(dir.File(shot));
    ASSERT_EQ(screen.width, 320) << "no screenshot " << shot;
    ASSERT_EQ(screen.height, 200);
    int window = 0, lit = 0;
    for (int y = 64; y < 84; ++y) {
        for (int x = 50; x < 280; ++x) {
            if (menu[y * 320 + x] != 254) continue;
            ++window;
            if ((screen.At(x, y) >> 16) > 100) ++lit;
        }
    }
    ASSERT_GT(window, 0) << "the menu picture has no fire window in its lower rows";
    EXPECT_GT(lit * 2, window) << lit << " of " << window << " window pixels lit";
}

}  // namespace kvratest
