// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The module writer: checks a song against the writing rules and lays it out byte by byte.
#include "module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace music {

// Turns a Module held in memory into the byte image of a four-channel tracker file. A song maker
// adds its patterns and fixed samples first, asks SampleBudget what room remains, divides that
// with SplitBudget, fills the last slots and hands everything to WriteModule. WriteModule runs
// both checks before it packs a byte, so the packing code can index tables and narrow values
// without tests of its own. A broken rule goes to SongFault, which ends the program, so no partial
// file is returned.
const uint16_t kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};

void SongFault(const std::string& what) {
    std::fprintf(stderr, "kvra_gen: song: %s\n", what.c_str());
    std::exit(1);
}

static size_t SampleBytes(const Module& module) {
    size_t total = 0;
    for (const Sample& s : module.samples) total += s.data.size();
    return total;
}

// Counts the samples as they stand now, so patterns and fixed samples must be in place and the
// slots still to be filled must be empty.
size_t SampleBudget(const Module& module, size_t size) {
    size_t used = kHeaderBytes + kPatternBytes * module.patterns.size() + SampleBytes(module);
    // Must come before the subtraction, which is unsigned and would wrap round to a huge budget.
    if (used >= size) SongFault(module.title + ": no room left for samples");
    return size - used;
}

std::vector<size_t> SplitBudget(size_t bytes, const std::vector<double>& weights) {
    if (weights.empty() || bytes % 2) SongFault("cannot split an odd or empty sample budget");
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<size_t> lengths;
    size_t given = 0;
    for (size_t i = 0; i + 1 < weights.size(); ++i) {
        // Clearing the lowest bit rounds down to an even length, as sample lengths are stored in
        // 16-bit words. With 1000 bytes and weights 1 and 2, the first share is 333 and becomes
        // 332.
        size_t n = size_t(double(bytes) * weights[i] / sum) & ~size_t(1);
        lengths.push_back(n);
        given += n;
    }
    // The last length takes what rounding left over, 668 in that example, so the sum is exactly
    // `bytes`. It is even because the total and the other lengths are.
    lengths.push_back(bytes - given);
    for (size_t n : lengths)
        if (n > kMaxSampleBytes || n < 64) SongFault("a filling sample would be too long or short");
    return lengths;
}

static void CheckSample(const Module& module, const Sample& s, int slot) {
    std::string where = module.title + ", sample " + std::to_string(slot);
    if (s.data.size() % 2) SongFault(where + ": odd length");
    if (s.data.size() > kMaxSampleBytes) SongFault(where + ": 8000h words or longer");
    if (s.volume < 0 || s.volume > 64) SongFault(where + ": volume out of range");
    if (s.loopLength == 0) {
        // A one-shot is written with a repeat of one word at offset 0, so a player may go on
        // repeating the first two bytes after the end; zeros keep that silent. An empty slot
        // passes.
        if (s.data.size() >= 2 && (s.data[0] != 0 || s.data[1] != 0))
            SongFault(where + ": a one-shot sample must begin with two zero bytes");
    } else if (s.loopStart % 2 || s.loopLength % 2 || s.loopLength < 4 ||
               s.loopStart + s.loopLength > s.data.size()) {
        // A loop needs at least 4 bytes because 2 bytes would be written as repeat length 1, the
        // same mark that a one-shot carries.
        SongFault(where + ": loop outside the sample");
    }
}

static void CheckPatterns(const Module& module) {
    const std::string& title = module.title;
    // An empty order has to stop here, since the minimum and maximum below are dereferenced. 128
    // is the size of the order table in the header.
    if (module.order.empty() || module.order.size() > 128) SongFault(title + ": order length");
    int highest = *std::max_element(module.order.begin(), module.order.end());
    if (*std::min_element(module.order.begin(), module.order.end()) < 0)
        SongFault(title + ": negative pattern in the order");
    // The format stores no pattern count; readers take it from the highest order entry. The order
    // 0, 2, 1 therefore needs exactly three patterns, or the samples would be looked for at the
    // wrong offset.
    if (size_t(highest) + 1 != module.patterns.size())
        SongFault(title + ": pattern count is not the highest pattern in the order plus one");
    if (module.samples.size() > size_t(kSlots)) SongFault(title + ": more than 31 samples");
    bool tempo = false;
    for (size_t p = 0; p < module.patterns.size(); ++p) {
        for (int row = 0; row < kRows; ++row) {
            for (int ch = 0; ch < kChannels; ++ch) {
                const Cell& c = module.patterns[p].cells[row][ch];
                std::string where = title + ", pattern " + std::to_string(p) + " row " +
                                    std::to_string(row) + " channel " + std::to_string(ch);
                if (c.note < -1 || c.note > 35) SongFault(where + ": note outside C-1..B-3");
                // This range test protects the lookup by `instrument - 1` further down. Number 0
                // means no instrument and passes.
                if (c.instrument < 0 || c.instrument > int(module.samples.size()))
                    SongFault(where + ": no such instrument");
                if (c.instrument && c.note < 0) SongFault(where + ": instrument without a note");
                if (c.instrument && module.samples[c.instrument - 1].data.empty())
                    SongFault(where + ": empty instrument");
                if (c.effect < 0 || c.effect > 15 || c.param < 0 || c.param > 255)
                    SongFault(where + ": bad effect");
                // Players disagree on whether 20h sets the speed or the tempo, so neither side may
                // use it.
                if (c.effect == 0xF && c.param == 0x20) SongFault(where + ": F20h is ambiguous");
                // The tempo may sit in any of the four channels, but only in the pattern that is
                // played first, which need not be pattern 0.
                if (c.effect == 0xF && c.param > 0x20 && int(p) == module.order[0] && row == 0)
                    tempo = true;
            }
        }
    }
    if (!tempo) SongFault(title + ": no tempo on row 0 of the first pattern");
}

Bytes WriteModule(const Module& module, size_t size) {
    CheckPatterns(module);
    for (size_t i = 0; i < module.samples.size(); ++i)
        CheckSample(module, module.samples[i], int(i + 1));

    // Starting from zeros leaves short names padded and unused order entries at 0.
    Bytes out(kHeaderBytes, 0);
    std::memcpy(out.data(), module.title.data(), std::min<size_t>(20, module.title.size()));
    for (int slot = 0; slot < kSlots; ++slot) {
        // Slot records are 30 bytes each and start after the 20-byte title.
        uint8_t* h = &out[20 + 30 * slot];
        if (size_t(slot) >= module.samples.size()) {
            h[29] = 1;  // empty slot: length 0, repeat length 1
            continue;
        }
        const Sample& s = module.samples[slot];
        std::memcpy(h, s.name.data(), std::min<size_t>(22, s.name.size()));
        // Lengths and loop points are stored as big-endian word counts: FFFEh bytes become 7FFFh
        // words, written as 7F FF.
        size_t words = s.data.size() / 2;
        size_t repStart = s.loopLength ? s.loopStart / 2 : 0;
        size_t repLength = s.loopLength ? s.loopLength / 2 : 1;
        h[22] = uint8_t(words >> 8);
        h[23] = uint8_t(words);
        h[24] = 0;  // finetune
        h[25] = uint8_t(s.volume);
        h[26] = uint8_t(repStart >> 8);
        h[27] = uint8_t(repStart);
        h[28] = uint8_t(repLength >> 8);
        h[29] = uint8_t(repLength);
    }
    out[950] = uint8_t(module.order.size());
    out[951] = 127;  // restart byte: marks the file as a tempo-aware tracker's
    for (size_t i = 0; i < module.order.size(); ++i) out[952 + i] = uint8_t(module.order[i]);
    std::memcpy(&out[1080], "M.K.", 4);

    for (const Pattern& p : module.patterns) {
        for (int row = 0; row < kRows; ++row) {
            for (int ch = 0; ch < kChannels; ++ch) {
                const Cell& c = p.cells[row][ch];
                unsigned period = c.note >= 0 ? kPeriods[c.note] : 0;
                // The instrument number is split across two bytes around the 12-bit period. Note
                // 24 (period 214, D6h) on instrument 17 with effect C and parameter 40h gives 10
                // D6 1C 40.
                out.push_back(uint8_t((c.instrument & 0xF0) | (period >> 8)));
                out.push_back(uint8_t(period));
                out.push_back(uint8_t(((c.instrument & 0x0F) << 4) | c.effect));
                out.push_back(uint8_t(c.param));
            }
        }
    }
    // Sample data follows in slot order with no offsets stored; a reader finds each sample by
    // adding up the lengths. The cast keeps the signed bit pattern, so -1 is written as FFh.
    for (const Sample& s : module.samples)
        for (int8_t v : s.data) out.push_back(uint8_t(v));
    // Nothing is padded or cut to reach the size, so the filling samples must have used up the
    // budget exactly.
    if (out.size() != size)
        SongFault(module.title + ": " + std::to_string(out.size()) + " bytes, not " +
                  std::to_string(size));
    return out;
}

}  // namespace music
