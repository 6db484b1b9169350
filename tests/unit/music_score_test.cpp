// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The composition toolkit and the module writer: note and chord names, what a score line
// writes into a pattern, how the sample budget is shared out, and the writing rules the
// writer refuses to break.
#include <gtest/gtest.h>

#include <cmath>

#include "music/module.h"
#include "music/score.h"
#include "music/synth.h"

using namespace music;

namespace {

// A note's number is twelve per octave counted from C-1, plus the semitone: Db3 is 24 + 1 = 25.
// Both sharp and flat spellings are read, and Bb1 is one below B-1, 10.
TEST(MusicScore, NoteNamesMapToThePeriodTable) {
    const struct {
        const char* name;
        int note;
        unsigned period;
    } cases[] = {
        {"C-1", 0, 856},  {"C#1", 1, 808},  {"Bb1", 10, 480}, {"C-2", 12, 428},
        {"A-2", 21, 254}, {"Db3", 25, 202}, {"B-3", 35, 113},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Note(c.name), c.note) << c.name;
        EXPECT_EQ(kPeriods[Note(c.name)], c.period) << c.name;
    }
    // Going back from number to name, a black key is spelled with a sharp.
    EXPECT_EQ(NoteName(13), "C#2");
    EXPECT_EQ(NoteName(35), "B-3");
}

// Cb1 would be -1 and B#3 would be 36, each one step outside the table's 0 to 35. EXPECT_EXIT runs
// the call in a child process, so the loop carries on after each exit.
TEST(MusicScoreDeath, NotesOutsideTheTableEndTheGenerator) {
    for (const char* bad : {"C-4", "C-0", "Cb1", "B#3", "H-1", "C1", "C-12", ""})
        EXPECT_EXIT(Note(bad), ::testing::ExitedWithCode(1), "no such note") << bad;
}

// ChordRoot gives the chord's root at or above the note passed in. From G-2 (19), G stays at 19,
// while F#2 (18) is just too low and moves up to F#3 (30).
TEST(MusicScore, ChordNamesAndRoots) {
    const struct {
        const char* name;
        int root;
        bool minor;
        int rootAboveG2;
    } cases[] = {
        {"Am", 9, true, Note("A-2")}, {"F#", 6, false, Note("F#3")}, {"Bbm", 10, true, Note("A#2")},
        {"G", 7, false, Note("G-2")}, {"C", 0, false, Note("C-3")},
    };
    for (const auto& c : cases) {
        Chord chord = ParseChord(c.name);
        EXPECT_EQ(chord.root, c.root) << c.name;
        EXPECT_EQ(chord.minor, c.minor) << c.name;
        EXPECT_EQ(ChordRoot(chord, Note("G-2")), c.rootAboveG2) << c.name;
    }
    EXPECT_EXIT(ParseChord("Amaj"), ::testing::ExitedWithCode(1), "no such chord");
    EXPECT_EXIT(ParseChord("X"), ::testing::ExitedWithCode(1), "no such chord");
}

TEST(MusicScore, PlayWritesNotesCutsAndHeldEffects) {
    Pattern p{};
    Voice v{2, 5, 40, 2, 0x34, 0x03};
    // Four rows a step from row 8: the steps land on rows 8, 12, 16, 20, 24 and 28, and the bar
    // line takes no time.
    Play(p, v, 4, "C-2 . | D-2:20 ~ ^ >", 8);
    const Cell& first = p.cells[8][2];
    EXPECT_EQ(first.note, Note("D-2"));  // transposed by two
    EXPECT_EQ(first.instrument, 5);
    EXPECT_EQ(first.effect, 0xC);
    EXPECT_EQ(first.param, 40);
    EXPECT_EQ(p.cells[12][2].note, -1);   // "." holds
    EXPECT_EQ(p.cells[16][2].param, 20);  // its own volume
    for (int r = 20; r < 24; ++r) {       // vibrato on every row of its step
        EXPECT_EQ(p.cells[r][2].effect, 0x4) << r;
        EXPECT_EQ(p.cells[r][2].instrument, 0) << r;
    }
    EXPECT_EQ(p.cells[24][2].effect, 0xC);
    EXPECT_EQ(p.cells[24][2].param, 0);
    EXPECT_EQ(p.cells[28][2].effect, 0xA);
    EXPECT_EQ(p.cells[31][2].param, 0x03);
    EXPECT_EQ(p.cells[8][1].note, -1);  // other channels untouched
    // Five steps of 16 rows need 80 rows, and a pattern has 64.
    EXPECT_EXIT(Play(p, v, 16, "C-2 C-2 C-2 C-2 C-2"), ::testing::ExitedWithCode(1),
                "runs past the pattern");
    EXPECT_EXIT(Play(p, v, 1, "C-2:x"), ::testing::ExitedWithCode(1), "bad volume");
    EXPECT_EXIT(Play(p, v, 1, "C-2:65"), ::testing::ExitedWithCode(1), "volume above 64");
}

TEST(MusicScore, ChordsArpeggiosAndBeats) {
    Pattern p{};
    ChordVoice pads{1, 7, 8, 30, Note("G-1")};
    // The voice's last field is the lowest root allowed. A-1 (9) is above G-1 (7) and stays, but
    // F-1 (5) is below it, so F moves up to F-2. The chord's quality picks the instrument: 7 for
    // major, 8 for minor.
    Chords(p, pads, 16, "Am F");
    EXPECT_EQ(p.cells[0][1].note, Note("A-1"));
    EXPECT_EQ(p.cells[0][1].instrument, 8);
    EXPECT_EQ(p.cells[16][1].note, Note("F-2"));
    EXPECT_EQ(p.cells[16][1].instrument, 7);

    Voice arp{3, 4};
    Arpeggio(p, arp, Note("C-2"), 4, "C Dm");
    // The parameter holds the third and the fifth in semitones above the root, 4 and 7 for major,
    // 3 and 7 for minor. It must stand on every row, as the effect works only on the row that
    // carries it.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(p.cells[r][3].param, 0x47) << r;
    EXPECT_EQ(p.cells[4][3].note, Note("D-2"));
    for (int r = 4; r < 8; ++r) EXPECT_EQ(p.cells[r][3].param, 0x37) << r;
    // A-3 is 33, so its third (37) and fifth (40) lie beyond the last note, 35.
    EXPECT_EXIT(Arpeggio(p, arp, Note("A-3"), 4, "A"), ::testing::ExitedWithCode(1), "above B-3");

    Kit kit;
    kit.hits['k'] = {1, Note("C-3"), 64};
    // Each character is one row and the bar line none, so the second hit falls on row 3.
    Beat(p, 0, kit, "k.|.k");
    EXPECT_EQ(p.cells[0][0].instrument, 1);
    EXPECT_EQ(p.cells[1][0].instrument, 0);
    EXPECT_EQ(p.cells[3][0].note, Note("C-3"));
    EXPECT_EXIT(Beat(p, 0, kit, "x"), ::testing::ExitedWithCode(1), "no drum");
}

TEST(MusicScore, BrokenChordStaysInTheTable) {
    // The digits pick chord tones upwards: 0 root, 1 third, 2 fifth, 3 the octave, 4 the tenth.
    // Every name is followed by a space, the last one too.
    EXPECT_EQ(BrokenChord("Em", Note("E-2"), "0123"), "E-2 G-2 B-2 E-3 ");
    // The tenth above B-2 would be D#4: it falls back into the table.
    EXPECT_EQ(BrokenChord("B", Note("A-2"), "034"), "B-2 B-3 D#3 ");
}

TEST(MusicScore, BudgetIsSharedInEvenPartsThatAddUp) {
    // The exact shares, 30000.6 twice and 40000.8, are neither whole nor even. Parts must be even
    // because a module counts sample lengths in two-byte words, and rounding may not lose any of
    // the total.
    const std::vector<size_t> parts = SplitBudget(100002, {0.3, 0.3, 0.4});
    size_t sum = 0;
    for (size_t n : parts) {
        EXPECT_EQ(n % 2, 0u);
        sum += n;
    }
    EXPECT_EQ(sum, 100002u);
    // Half of 140000 is 70000 bytes, or 35000 words, over the limit of 0x8000 words that the song
    // tests also hold.
    EXPECT_EXIT(SplitBudget(140000, {1, 1}), ::testing::ExitedWithCode(1), "too long");
}

TEST(MusicScore, SamplesBeginOnSilenceAndLoopsJoin) {
    Wave tone(4000);
    // The added 0.5 makes the wave start away from zero, so the silent ends checked below have to
    // come from MakeSample.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(std::sin(0.1 * double(i)) + 0.5);
    Sample once = MakeSample("tone", tone, 2000);
    EXPECT_EQ(once.data[0], 0);
    EXPECT_EQ(once.data[1], 0);
    EXPECT_EQ(once.data.back(), 0);
    EXPECT_EQ(once.loopLength, 0u);

    // CrossfadeLoop changes the wave in place; the copy leaves the original to compare with.
    Wave looped = tone;
    CrossfadeLoop(looped, 1000, 1500);
    // Jumping from the end back to the loop start continues the wave as it ran before it.
    EXPECT_NEAR(looped.back(), tone[999], 0.01);
}

// A small module that keeps every rule, and copies of it that each break one.
Module Valid() {
    Module m;
    m.title = "test";
    Sample s;
    s.data.assign(64, 0);
    // A lone value for the layout test to find in the file. It stays clear of the first two bytes,
    // which must be zero in a one-shot sample.
    s.data[10] = 100;
    m.samples.push_back(s);
    m.patterns.resize(1);
    // F7Dh sets the tempo to 125 on the very first row, which the writer insists on.
    m.patterns[0].cells[0][0] = {Note("C-2"), 1, 0xF, 0x7D};
    m.order = {0};
    return m;
}

// Header, one pattern (64 rows of 4 channels, 4 bytes each) and 64 bytes of sample: 2172 in all.
const size_t kValidSize = 1084 + 1024 + 64;

TEST(MusicModule, WritesTheLayoutOfAValidModule) {
    const Bytes b = WriteModule(Valid(), kValidSize);
    ASSERT_EQ(b.size(), kValidSize);
    // Sample headers are 30 bytes each and follow the 20-byte title. Words are stored high byte
    // first, so 64 bytes of data read 0, 32.
    EXPECT_EQ(b[20 + 22], 0);
    EXPECT_EQ(b[20 + 23], 32);  // length in words
    EXPECT_EQ(b[20 + 29], 1);   // one-shot: repeat length 1
    EXPECT_EQ(b[50 + 29], 1);   // empty slot: repeat length 1
    EXPECT_EQ(b[50 + 23], 0);
    EXPECT_EQ(b[950], 1);
    EXPECT_EQ(b[951], 127);
    // C-2 (period 428 = 1ACh), instrument 1, F7Dh.
    EXPECT_EQ(b[1084], 0x01);
    EXPECT_EQ(b[1085], 0xAC);
    // The third byte of a cell holds the instrument's low four bits above the effect number; the
    // instrument's high bits share the first byte with the top of the period.
    EXPECT_EQ(b[1086], 0x1F);
    EXPECT_EQ(b[1087], 0x7D);
    EXPECT_EQ(int8_t(b[1084 + 1024 + 10]), 100);
}

TEST(MusicModuleDeath, RefusesToBreakTheWritingRules) {
    struct Broken {
        const char* why;
        void (*spoil)(Module&);
        size_t size;
    };
    // Each case should break one rule alone, because the text matched below is the same for all of
    // them. That is why the extra pattern comes with 1024 more bytes: the size still agrees, and
    // only the order table fails to reach the new pattern.
    const Broken cases[] = {
        {"instrument without a note",
         [](Module& m) {
             m.patterns[0].cells[5][1] = {-1, 1, 0, 0};
         },
         kValidSize},
        {"F20h",
         [](Module& m) {
             // 20h sits on the border between speed and tempo, and players differ on which it
             // sets.
             m.patterns[0].cells[9][2] = {-1, 0, 0xF, 0x20};
         },
         kValidSize},
        {"no tempo", [](Module& m) { m.patterns[0].cells[0][0].param = 6; }, kValidSize},
        {"pattern count", [](Module& m) { m.patterns.resize(2); }, kValidSize + 1024},
        {"two zero bytes", [](Module& m) { m.samples[0].data[1] = 5; }, kValidSize},
        {"loop outside",
         [](Module& m) { m.samples[0].loopStart = 40, m.samples[0].loopLength = 40; }, kValidSize},
        {"size", [](Module&) {}, kValidSize + 2},
    };
    for (const Broken& c : cases) {
        // The spoiling happens in this process, so every case needs a fresh module.
        Module m = Valid();
        c.spoil(m);
        EXPECT_EXIT(WriteModule(m, c.size), ::testing::ExitedWithCode(1), "kvra_gen: song")
            << c.why;
    }
}

}  // namespace
