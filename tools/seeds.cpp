// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The fuzz targets' seed inputs: the generated data files where a target reads one, and
// small hand-made cases around each format's rules.
#include "seeds.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "generator.h"
#include "music/module.h"

namespace {

namespace fs = std::filesystem;

// One corpus file: `name` becomes the file name inside the target's folder and `bytes` its whole
// content, so names must differ within one list, or the later seed overwrites the earlier.
struct Seed {
    std::string name;
    Bytes bytes;
};

// Copies the characters as they are, adding neither a terminator nor a line end.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Puts the parts end to end with no lengths or separators between them, so a reader has to know
// each part's size itself.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- Pictures ----------------------------------------------------------------------------

// `count` runs of 63 pixels (the code byte FF), each of the next colour from 0 on. Pushed
// byte by byte: GCC 12 at -O3 takes an initializer-list insert in a loop for an overflow.
Bytes LongRuns(int count) {
    Bytes runs;
    for (int i = 0; i < count; ++i) {
        runs.push_back(0xFF);
        runs.push_back(uint8_t(i));
    }
    return runs;
}

std::vector<Seed> PictureSeeds() {
    // A single pixel, an empty run, a run of three; a row of exactly 320 pixels in runs of
    // 63; runs of 63 that cross every row end and push the picture past its end.
    const Bytes row = Join({LongRuns(5), {0xC5, 0x07}});
    const Bytes crossing = LongRuns(1200);
    return {
        {"menu", MakeMenuPicture()},
        {"credits", MakeCreditsPicture()},
        {"intro", MakeIntroPicture()},
        {"end", MakeEndPicture()},
        {"story", MakeStoryPicture()},
        {"story2", MakeSecondStoryPicture()},
        {"codes", {0x05, 0xC0, 0x05, 0xC3, 0x07, 0xC1, 0xC0}},
        {"row", row},
        {"crossing", crossing},
    };
}

// ReloadPictures' three files, each at its size, one after the other: PICT.2, PICT.6, PICT.1.
std::vector<Seed> ReloadSeeds() {
    // "short" breaks off inside the second picture: its 100 bytes of FFh make 50 runs of 63, only
    // 3150 pixels.
    return {{"game", Join({MakeMenuPicture(), MakeEndPicture(), MakeBoardPicture()})},
            {"short", Join({MakeMenuPicture(), Bytes(100, 0xFF)})}};
}

// ---- Records -----------------------------------------------------------------------------

struct Place {
    std::string name;
    uint16_t score;
};

// Builds records of 25 bytes: the name's length, 20 name bytes, then the score and a check word,
// low byte first. The check is the score plus the first name byte, modulo 65536: TIETOKONE with 20
// points gives 20 + 84 = 104, and "A" with 65535 wraps to 64. A nonzero `checkError` shifts the
// check of every record.
Bytes HallTable(const std::vector<Place>& places, int checkError = 0) {
    Bytes bytes;
    for (const Place& p : places) {
        // The zero fill pads short names and makes the first name byte 0 for an empty one, whose
        // check is then the score alone.
        Bytes entry(25, 0);
        entry[0] = uint8_t(p.name.size());
        // The limit of 20 keeps a longer name out of the score at offset 21, though the length
        // byte would still give the full size.
        std::memcpy(&entry[1], p.name.data(), std::min<size_t>(20, p.name.size()));
        // Reads `entry[1]`, so it has to come after the name is copied.
        const uint16_t check = uint16_t(p.score + entry[1] + checkError);
        entry[21] = uint8_t(p.score), entry[22] = uint8_t(p.score >> 8);
        entry[23] = uint8_t(check), entry[24] = uint8_t(check >> 8);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

// Ten places with scores falling from 20 to 2 in steps of 2, 250 bytes once coded.
std::vector<Place> DefaultPlaces() {
    std::vector<Place> places;
    for (int p = 1; p <= 10; ++p) places.push_back({"TIETOKONE", uint16_t(22 - 2 * p)});
    return places;
}

std::vector<Seed> HallSeeds() {
    // Still in descending order, but with the limits in it: the highest 16-bit score, an empty
    // name, a name of exactly 20 characters, ties at 150 and 9, and a score of 0.
    std::vector<Place> played = {{"A", 65535}, {"", 150}, {"TWENTY LETTERS NAME.", 150},
                                 {"B", 40},    {"C", 9},  {"D", 9},
                                 {"E", 5},     {"F", 4},  {"G", 1},
                                 {"H", 0}};
    std::vector<Place> unordered = DefaultPlaces();
    // The scores now run 20, 18, 14, 16. The checks are computed afterwards, so each record is
    // valid by itself and only the order is wrong.
    std::swap(unordered[2], unordered[3]);
    Bytes longer = HallTable(played);
    longer.resize(300, 'x');
    Bytes longName = HallTable(DefaultPlaces());
    // The fifth record's length byte. The check doesn't cover it, so that still matches.
    longName[25 * 4] = 200;  // a damaged name length
    Bytes shortTable = HallTable(DefaultPlaces());
    // Exactly four whole records, so the cut falls between two records.
    shortTable.resize(100);
    return {
        {"default", HallTable(DefaultPlaces())},
        {"played", HallTable(played)},
        {"longer", longer},
        {"unordered", HallTable(unordered)},
        {"check", HallTable(DefaultPlaces(), 1)},
        {"length", longName},
        {"short", shortTable},
        {"empty", {}},
    };
}

std::vector<Seed> KeysSeeds() {
    return {{"default", Text("ASDF")}, {"own", Text("QWOP")},   {"small", Text("asdf")},
            {"short", Text("ASD")},    {"long", Text("ASDFG")}, {"empty", {}}};
}

// The words are stored low byte first: 44h ACh is 44100 and 20h 02h is port 220h. A full record
// has 14 bytes; "short" ends inside the second word and "longer" runs six bytes over.
std::vector<Seed> ConfigSeeds() {
    // Device, card type, port, IRQ, DMA, mixing rate, output mode: 16 bits each.
    return {
        {"none", {0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0, 0}},
        {"sb16", {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0}},
        {"gus", {0x00, 0x00, 0x01, 0x00, 0x40, 0x02, 0x0B, 0x00, 0x01, 0x00, 0x44, 0xAC, 0, 0}},
        {"detect", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x2B, 5, 0}},
        {"short", {0x03, 0x00, 0x05}},
        {"longer", Bytes(20, 0x02)},
    };
}

// ---- Sound -------------------------------------------------------------------------------

// A two-pattern module from the generator's writer: a one-shot and a looped sample, notes,
// and the effects the songs use (tempo, speed, volume, slides, vibrato, arpeggio, jumps).
Bytes SmallModule() {
    music::Module m;
    m.title = "seed";
    music::Sample oneShot{"tone", std::vector<int8_t>(64, 0), 64, 0, 0};
    // Starting at 2 leaves the first two values silent, the pair on which a one-shot in a MOD file
    // conventionally comes to rest.
    for (size_t i = 2; i < oneShot.data.size(); ++i) {
        oneShot.data[i] = int8_t(std::lround(100 * std::sin(double(i) * 0.4)));
    }
    music::Sample looped{"loop", std::vector<int8_t>(64, 0), 48, 16, 32};
    for (size_t i = 0; i < looped.data.size(); ++i) looped.data[i] = i % 8 < 4 ? 90 : -90;
    // Cells number the instruments from 1 in this order, 0 meaning none: 1 is the sine tone, 2 the
    // square wave.
    m.samples = {oneShot, looped};
    m.patterns.resize(2);
    // Indexes without range checks, so the patterns must already have been resized.
    auto put = [&](int p, int row, int ch, int note, int instrument, int effect, int param) {
        m.patterns[p].cells[row][ch] = {note, instrument, effect, param};
    };
    put(0, 0, 0, 12, 1, 0xF, 0x7D);  // 125 beats a minute
    put(0, 0, 1, 24, 2, 0xF, 0x06);  // six ticks a row
    put(0, 4, 2, 0, 1, 0xC, 0x20);
    put(0, 8, 3, 35, 2, 0x4, 0x44);
    put(0, 12, 0, 5, 1, 0x3, 0x08);
    put(0, 16, 1, -1, 0, 0xA, 0x0F);
    put(0, 20, 2, 30, 2, 0x1, 0x02);
    // The pattern break skips rows 41 to 63 and goes on with the second pattern.
    put(0, 40, 3, -1, 0, 0xD, 0x00);
    put(1, 0, 0, 7, 1, 0x0, 0x37);
    put(1, 8, 1, 19, 2, 0xE, 0x93);
    // Jumps back to order position 0, so playing from the start never reaches the third entry of
    // `order`.
    put(1, 16, 2, -1, 0, 0xB, 0x00);
    m.order = {0, 1, 1};
    // The 128 is the two samples' 64 bytes each; the sum has to follow any change to the patterns
    // or samples.
    return music::WriteModule(m, music::kHeaderBytes + 2 * music::kPatternBytes + 128);
}

std::vector<Seed> ModuleSeeds() {
    const Bytes small = SmallModule();
    std::vector<Seed> seeds = {{"small", small}};
    // The same layout under the other four-channel tags the kit takes.
    for (const char* tag : {"M!K!", "FLT4"}) {
        Bytes tagged = small;
        // The tag is the last four bytes of the 1084-byte header and is copied without its
        // terminator.
        std::memcpy(&tagged[1080], tag, 4);
        seeds.push_back({tag, tagged});
    }
    // The header alone: it announces patterns and samples, but no data follows.
    seeds.push_back({"header", Bytes(small.begin(), small.begin() + 1084)});
    return seeds;
}

// A sample target's input: type (0 signed, 1 unsigned), volume, loop flag, loop start and
// end (16 bits each), the playing rate in 4 Hz (16 bits), then the sample file's bytes.
Bytes SampleInput(uint8_t type, uint8_t volume, bool loop, uint16_t start, uint16_t end,
                  uint32_t rate, const Bytes& data) {
    // Dividing by 4 fits rates up to 262140 Hz into 16 bits but drops the remainder: 11025 becomes
    // 2756, which stands for 11024.
    const uint16_t r = uint16_t(rate / 4);
    Bytes head = {type,
                  volume,
                  uint8_t(loop),
                  uint8_t(start),
                  uint8_t(start >> 8),
                  uint8_t(end),
                  uint8_t(end >> 8),
                  uint8_t(r),
                  uint8_t(r >> 8)};
    return Join({head, data});
}

std::vector<Seed> SampleSeeds() {
    // The beep is used twice, once as unsigned and once as signed data with a loop.
    const Bytes beep = MakeBeepSample(), alarm = MakeIntroSample();
    return {
        {"beep", SampleInput(1, 64, false, 0, 0, 9000, beep)},
        {"alarm", SampleInput(1, 64, false, 0, 0, 11025, alarm)},
        {"looped", SampleInput(0, 40, true, 100, 700, 22050, beep)},
        {"empty", SampleInput(1, 64, false, 0, 0, 8000, {})},
    };
}

// ---- The headless script -----------------------------------------------------------------

std::vector<Seed> ScriptSeeds() {
    // "typing" mixes both kinds of line end and has letters outside ASCII, which enter as the
    // bytes of the source literal.
    return {
        {"menu", Text("until-dac 16 0 0 63 30000\nwait 200\nkey Enter\n"
                      "until-pixel 65 66 225 5000\nkey Down\nkey Down\nkey Right\nkey Enter\n")},
        {"rules", Text("on-dac 1 63 0 0 key a\non-dac 21 0 63 0 key s\nwait 60000\n"
                       "rules-off\nkey a # wrong\n")},
        {"typing", Text("# a name\r\ntype ÄÖ abc\nkey Backspace\nkey code 65\nkey code 328\n"
                        "key #\nkey F12\nkey PgDn\nstall 300\n")},
        {"shots", Text("wait 100\nshot menu.png\nshot-text screen.txt\n")},
    };
}

// ---- The window settings and the run's record ------------------------------------------

std::vector<Seed> WindowSeeds() {
    return {
        {"saved", Text("# Kalvo Valley Reactor Alert: the game window as it last closed.\n"
                       "fullscreen no\nsize 960 720\n")},
        {"full", Text("fullscreen yes # a comment\r\n\n  size\t1920 1440\n")},
        {"damaged", Text("fullscreen maybe\nsize 1 1\n")},
    };
}

// The record target's input (see tests/fuzz/record_fuzz.cpp): the start clock, the three
// start files by length (three bytes a step, FFh none) and bytes, then events of four bytes.
std::vector<Seed> RecordSeeds() {
    Bytes files = {12, 34, 56, 78, 84};  // KVRA.HI of 252 bytes
    for (int i = 0; i < 252; ++i) files.push_back(uint8_t(i % 25 == 0 ? 9 : 'T' + i % 3));
    files.push_back(2);  // KEYS: six bytes, too long
    for (char c : std::string("ASDFGH")) files.push_back(uint8_t(c));
    files.push_back(0xFF);  // no SOUNDS.CFG
    const Bytes events = {
        0x00, 'a', 0x10, 0x27,  // 'a' 10 ms in
        0x08, 'a', 0x05, 0x00,  // again at the same moment after five key tests
        0x17, 72,  0x00, 0x01,  // the Up arrow a little later
        0x01, 13,  0x00, 0x00,  // Enter at the same moment, no key tests
        0xF6, 1,   0xFF, 0xFF,  // a signal, long after
    };
    return {{"run", Join({files, events})}, {"nothing", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF}}};
}

bool WriteSeeds(const fs::path& folder, const std::vector<Seed>& seeds) {
    std::error_code ec;
    // The error code isn't examined here: if the folder can't be made, opening the first seed
    // fails and returns false.
    fs::create_directories(folder, ec);
    for (const Seed& seed : seeds) {
        const std::string path = (folder / seed.name).string();
        // Binary mode keeps line ends and picture bytes unchanged; an existing file is replaced.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool written =
            std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) == seed.bytes.size();
        // `fclose` comes first in the condition so that the file is closed even after a short
        // write; its result also reports errors in flushing. An empty seed writes 0 of 0 bytes and
        // counts as success.
        if (std::fclose(f) != 0 || !written) return false;
    }
    return true;
}

}  // namespace

bool WriteSeedCorpora(const std::string& folder) {
    const fs::path root(folder);
    return WriteSeeds(root / "picture", PictureSeeds()) &&
           WriteSeeds(root / "reload", ReloadSeeds()) && WriteSeeds(root / "hall", HallSeeds()) &&
           WriteSeeds(root / "keys", KeysSeeds()) && WriteSeeds(root / "config", ConfigSeeds()) &&
           WriteSeeds(root / "module", ModuleSeeds()) &&
           WriteSeeds(root / "sample", SampleSeeds()) &&
           WriteSeeds(root / "script", ScriptSeeds()) &&
           WriteSeeds(root / "window", WindowSeeds()) && WriteSeeds(root / "record", RecordSeeds());
}
