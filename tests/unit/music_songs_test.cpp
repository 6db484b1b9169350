// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The four song files read back byte by byte, as a module player would, and held to the
// rules that keep both module players in agreement: layout and size, restart byte, order
// table, sample headers, periods, instruments with notes, the tempo, and a length of at
// least a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "generator.h"

namespace {

const uint16_t kPeriodTable[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

struct SampleHeader {
    unsigned length, finetune, volume, repeatStart, repeatLength;  // lengths in words
};

struct Cell {
    unsigned period, instrument, effect, param;
};

struct Song {
    int number;
    size_t size;
};

unsigned Word(const Bytes& b, size_t at) {
    return unsigned(b[at]) << 8 | b[at + 1];
}

SampleHeader Header(const Bytes& mod, int slot) {
    const size_t h = 20 + 30 * size_t(slot);
    return {Word(mod, h + 22), mod[h + 24], mod[h + 25], Word(mod, h + 26), Word(mod, h + 28)};
}

Cell CellAt(const Bytes& mod, int pattern, int row, int channel) {
    const uint8_t* c = &mod[1084 + 1024 * size_t(pattern) + 16 * row + 4 * channel];
    return {unsigned(c[0] & 0x0F) << 8 | c[1], unsigned(c[0] & 0xF0) | c[2] >> 4,
            unsigned(c[2] & 0x0F), c[3]};
}

int PatternCount(const Bytes& mod) {
    return 1 + *std::max_element(mod.begin() + 952, mod.begin() + 952 + mod[950]);
}

// Where each slot's data starts in the file.
std::vector<size_t> SampleOffsets(const Bytes& mod) {
    std::vector<size_t> at;
    size_t offset = 1084 + 1024 * size_t(PatternCount(mod));
    for (int s = 0; s < 31; ++s) {
        at.push_back(offset);
        offset += 2 * size_t(Header(mod, s).length);
    }
    return at;
}

class SongFile : public ::testing::TestWithParam<Song> {
  protected:
    static const Bytes& Mod(int number) {
        static Bytes files[5];
        if (files[number].empty()) files[number] = MakeSong(number);
        return files[number];
    }
    const Bytes& mod = Mod(GetParam().number);
};

TEST_P(SongFile, LayoutOrderAndExactSize) {
    ASSERT_EQ(mod.size(), GetParam().size);
    EXPECT_EQ(std::string(mod.begin() + 1080, mod.begin() + 1084), "M.K.");
    EXPECT_EQ(mod[951], 127) << "restart byte";
    const unsigned length = mod[950];
    ASSERT_GE(length, 1u);
    ASSERT_LE(length, 128u);
    for (unsigned i = length; i < 128; ++i) EXPECT_EQ(mod[952 + i], 0) << "order entry " << i;
    size_t samples = 0;
    for (int s = 0; s < 31; ++s) samples += 2 * size_t(Header(mod, s).length);
    EXPECT_EQ(mod.size(), 1084 + 1024 * size_t(PatternCount(mod)) + samples);
}

TEST_P(SongFile, SampleHeadersFollowTheRules) {
    const std::vector<size_t> at = SampleOffsets(mod);
    int used = 0;
    for (int s = 0; s < 31; ++s) {
        SCOPED_TRACE("sample " + std::to_string(s + 1));
        const SampleHeader h = Header(mod, s);
        EXPECT_LT(h.length, 0x8000u);
        EXPECT_LE(h.volume, 64u);
        EXPECT_EQ(h.finetune, 0u);
        if (h.length == 0) {
            EXPECT_EQ(h.repeatLength, 1u) << "empty slot";
            continue;
        }
        ++used;
        if (h.repeatLength <= 1) {
            EXPECT_EQ(h.repeatLength, 1u);
            EXPECT_EQ(h.repeatStart, 0u);
            EXPECT_EQ(mod[at[s]], 0);
            EXPECT_EQ(mod[at[s] + 1], 0);
        } else {
            EXPECT_LE(h.repeatStart + h.repeatLength, h.length);
        }
        // A real instrument, not a slot of silence.
        int peak = 0;
        for (size_t i = 0; i < 2 * size_t(h.length); ++i)
            peak = std::max(peak, std::abs(int(int8_t(mod[at[s] + i]))));
        EXPECT_GT(peak, 90);
        // No constant offset: a looped sample's would stand in the mix as long as it plays.
        const size_t from = h.repeatLength > 1 ? at[s] + 2 * size_t(h.repeatStart) : at[s];
        const size_t count = h.repeatLength > 1 ? 2 * size_t(h.repeatLength) : 2 * size_t(h.length);
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += int8_t(mod[from + i]);
        EXPECT_LT(std::fabs(sum / double(count)), 3.0) << "mean level";
    }
    EXPECT_GE(used, 8);
}

TEST_P(SongFile, CellsUseTablePeriodsAndNotesWithInstruments) {
    const std::set<unsigned> periods(kPeriodTable, kPeriodTable + 36);
    for (int p = 0; p < PatternCount(mod); ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(row) +
                             " channel " + std::to_string(ch));
                const Cell c = CellAt(mod, p, row, ch);
                if (c.period) {
                    EXPECT_TRUE(periods.count(c.period)) << c.period;
                }
                if (c.instrument) {
                    EXPECT_NE(c.period, 0u) << "instrument without a note";
                    ASSERT_LE(c.instrument, 31u);
                    EXPECT_GT(Header(mod, int(c.instrument) - 1).length, 0u);
                }
                EXPECT_FALSE(c.effect == 0xF && c.param == 0x20) << "F20h";
                // Jumps and breaks would make the length below wrong; the songs need none.
                EXPECT_NE(c.effect, 0xBu);
                EXPECT_NE(c.effect, 0xDu);
            }
        }
    }
    bool tempo = false;
    for (int ch = 0; ch < 4; ++ch) {
        const Cell c = CellAt(mod, mod[952], 0, ch);
        tempo = tempo || (c.effect == 0xF && c.param > 0x20);
    }
    EXPECT_TRUE(tempo) << "no tempo on row 0 of the first pattern";
}

// The playing time up to the loop, from the speed and tempo commands as a player runs them,
// and enough variety to be music: all four channels play, over many different notes.
TEST_P(SongFile, PlaysAtLeastAMinuteOfMusicBeforeItLoops) {
    double seconds = 0;
    unsigned speed = 6, tempo = 125;
    std::set<unsigned> notes;
    std::set<int> channels;
    for (unsigned i = 0; i < mod[950]; ++i) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                const Cell c = CellAt(mod, mod[952 + i], row, ch);
                if (c.effect == 0xF && c.param > 0 && c.param < 0x20) speed = c.param;
                if (c.effect == 0xF && c.param > 0x20) tempo = c.param;
                if (c.period) notes.insert(c.period), channels.insert(ch);
            }
            seconds += speed * 2.5 / tempo;
        }
    }
    EXPECT_GE(seconds, 60.0);
    EXPECT_LT(seconds, 120.0);
    EXPECT_EQ(channels.size(), 4u);
    EXPECT_GE(notes.size(), 12u);
}

// A looped instrument sounds until something stops it. When the song comes round, a note
// still sounding at the end must be stopped or replaced on row 0 of the first pattern, or it
// drones on through the opening.
TEST_P(SongFile, NoSustainedNoteHangsOverTheLoop) {
    int volume[4] = {0, 0, 0, 0};
    bool looped[4] = {false, false, false, false};
    unsigned speed = 6;
    for (unsigned i = 0; i < mod[950]; ++i) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                const Cell c = CellAt(mod, mod[952 + i], row, ch);
                if (c.effect == 0xF && c.param > 0 && c.param < 0x20) speed = c.param;
                if (c.instrument) {
                    const SampleHeader h = Header(mod, int(c.instrument) - 1);
                    looped[ch] = h.repeatLength > 1;
                    volume[ch] = int(h.volume);
                }
                if (c.effect == 0xC) volume[ch] = int(c.param);
                if (c.effect == 0xA && (c.param & 0xF0) == 0)
                    volume[ch] = std::max(0, volume[ch] - int(c.param & 0x0F) * int(speed - 1));
            }
        }
    }
    for (int ch = 0; ch < 4; ++ch) {
        if (!looped[ch] || volume[ch] == 0) continue;
        const Cell first = CellAt(mod, mod[952], 0, ch);
        EXPECT_TRUE(first.period || (first.effect == 0xC && first.param == 0))
            << "channel " << ch << " still sounds at volume " << volume[ch];
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, SongFile,
                         ::testing::Values(Song{1, 92148}, Song{2, 180880}, Song{3, 172688},
                                           Song{4, 89610}),
                         [](const auto& song) {
                             return "SONG_" + std::to_string(song.param.number);
                         });

}  // namespace
