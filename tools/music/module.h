// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// ProTracker module writer for the generator's four songs: the pattern cells, the sample
// slots and the order list of one song, and the procedure that writes them as a 4-channel
// "M.K." file at its exact size.
//
// The writer keeps to the rules that let the game's module player and the independent
// checker read a file the same way, and ends the generator with a message when a song
// breaks one: restart byte 7Fh, a tempo (never F20h) on row 0 of the first pattern, empty
// slots of length 0 and repeat length 1, one-shot samples with repeat start 0, repeat
// length 1 and two zero bytes first, samples under 8000h words, only the 36 periods from
// 856 to 113, no instrument number without a note, unused order entries 0, as many
// patterns as the highest one in the order plus one, and the exact file size.
//
// Used by: the song makers in tools/music/ and the music unit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generator.h"

namespace music {

constexpr int kRows = 64;
constexpr int kChannels = 4;
constexpr int kSlots = 31;
constexpr size_t kHeaderBytes = 1084;
constexpr size_t kPatternBytes = 1024;
constexpr size_t kMaxSampleBytes = 0xFFFE;  // 7FFFh words: under 8000h

// One cell of a pattern. `note` is an index into the period table (0 = C-1 .. 35 = B-3)
// or -1 for none; `instrument` 1..31 or 0 for none.
struct Cell {
    int note = -1;
    int instrument = 0;
    int effect = 0;
    int param = 0;
};

struct Pattern {
    Cell cells[kRows][kChannels];
};

// One sample slot: 8-bit signed data; loopLength 0 is a one-shot sample.
struct Sample {
    std::string name;
    std::vector<int8_t> data;
    int volume = 64;
    size_t loopStart = 0;   // bytes, even
    size_t loopLength = 0;  // bytes, even; 0 = no loop
};

struct Module {
    std::string title;
    std::vector<Sample> samples;  // slot 1 first
    std::vector<Pattern> patterns;
    std::vector<int> order;
};

// The 36 periods the modules use, C-1 (856) to B-3 (113).
extern const uint16_t kPeriods[36];

// The bytes left for samples in a file of `size` bytes once the header, the patterns and
// the samples already in the module are counted; ends the generator when nothing is left.
size_t SampleBudget(const Module& module, size_t size);

// Splits `bytes` (even) into even lengths in proportion to `weights`, each one within a
// sample's limit; ends the generator when they do not fit.
std::vector<size_t> SplitBudget(size_t bytes, const std::vector<double>& weights);

// Writes the module as a file of exactly `size` bytes; ends the generator with a message
// naming the song when a rule is broken.
Bytes WriteModule(const Module& module, size_t size);

// Ends the generator with a message about the song being made.
[[noreturn]] void SongFault(const std::string& what);

}  // namespace music
