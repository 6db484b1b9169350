// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SONG.4, the hall of fame: bright and triumphant. C major at 128 beats a minute; a brass
// fanfare over held brass chords, a bouncing bass, a marching snare and sparkling broken
// chords. Its second half is new: the themes go up a whole tone to D major with melodies
// of their own, the broken chords come back under a trumpet's counter-melody, and a last
// theme turns through E minor and G back to the fanfare in C.
#include "instruments.h"
#include "score.h"
#include "songs.h"
#include "synth.h"

using namespace music;

namespace {

// kCrash must stay last, as its value sizes the sample list.
enum { kKick = 1, kSnare, kHat, kBass, kPluck, kBrassMajor, kBrassMinor, kTrumpet, kCrash };
// The trumpet and the plucks share kLeadCh, so the pattern with the broken chords has no trumpet
// melody.
enum { kDrums, kBassCh, kChordCh, kLeadCh };

const int kTempo = 128;

Kit HallKit() {
    Kit kit;
    kit.hits['k'] = {kKick, Note("C-3"), 60};
    kit.hits['s'] = {kSnare, Note("C-3"), 46};
    kit.hits['r'] = {kSnare, Note("C-3"), 26};
    kit.hits['h'] = {kHat, Note("B-3"), 26};
    kit.hits['c'] = {kCrash, Note("C-3")};  // at its slot's volume: row 0 keeps room for the tempo
    return kit;
}

const Voice kBassVoice{kBassCh, kBass, 54};
const Voice kTrumpetVoice{kLeadCh, kTrumpet, 44, 0, 0x24};
const Voice kPluckVoice{kLeadCh, kPluck, 34};
const ChordVoice kBrass{kChordCh, kBrassMajor, kBrassMinor, 34, Note("G-1")};

// Sixteen rows, with the kick on 0 and 8 and the snare on 4 and 12.
const char* const kMarch = "k.h.s.hhk.h.s.hh";

std::string Bars(const char* a, const char* b, const char* c, const char* d) {
    return std::string(a) + "|" + b + "|" + c + "|" + d;
}

// The bouncing bass of one bar: root, octave, fifth in eighths.
std::string Bounce(const std::string& root, const std::string& octave, const std::string& fifth) {
    // For C-2, C-3 and G-2 this gives "C-2 C-3 . C-2 G-2 C-3 C-2 G-2 ": eight eighths, the octave
    // held over the third. The trailing space lets bars be joined with a plain +.
    return root + " " + octave + " . " + root + " " + fifth + " " + octave + " " + root + " " +
           fifth + " ";
}

// All four channels start a note on row 0, and a module cell holds one effect. Only the crash
// comes without a volume of its own, which leaves its cell free for the tempo. Giving 'c' a volume
// in the kit would take that room away.
Pattern Fanfare() {
    Pattern p{};
    Beat(p, kDrums, HallKit(),
         Bars("c...s.r.s...r.r.", "s...s.r.s...r.r.", "s...s.r.s...r.r.", "s.r.s.r.srsrssss"));
    Play(p, kBassVoice, 2,
         "C-2 . . . . . G-1 . | G-1 . . . . . D-2 . | F-1 . . . . . C-2 . | G-1 . . . B-1 . D-2 .");
    // Where a bar repeats its chord, the second hit falls on row 12, together with the second bass
    // note.
    Chords(p, kBrass, 4, "C . . C | G . . . | F . . F | G . . .");
    Play(p, kTrumpetVoice, 2,
         "G-2 . G-2 G-2 C-3 . . ~ | B-2 . . . D-3 . . ~ | C-3 . A-2 . F-2 . A-2 . |"
         "B-2 . D-3 . G-3 . . ~");
    SetTempo(p, kTempo);
    return p;
}

// The three parts must each fill 64 rows: melody and bass with 32 tokens of two rows, chords with
// 16 tokens of four.
Pattern Theme(const char* melody, const char* chords, const std::string& bass, bool crash) {
    Pattern p{};
    Beat(p, kDrums, HallKit(),
         Bars(crash ? "c.h.s.hhk.h.s.hh" : kMarch, kMarch, kMarch, "k.h.s.hhk.s.s.ss"));
    Play(p, kBassVoice, 2, bass);
    Chords(p, kBrass, 4, chords);
    Play(p, kTrumpetVoice, 2, melody);
    return p;
}

// The broken chords of the second half in D, the trumpet playing a slow counter-melody
// over them on the chords' channel.
Pattern SparkleCounter() {
    Pattern p{};
    Beat(p, kDrums, HallKit(), Bars("c.h.s.hhk.h.s.hh", kMarch, kMarch, "k.h.s.hhs.s.ssss"));
    Play(p, kBassVoice, 2,
         Bounce("D-2", "D-3", "A-2") + Bounce("B-1", "B-2", "F#2") + Bounce("G-1", "G-2", "D-2") +
             Bounce("A-1", "A-2", "E-2"));
    Play(p, {kChordCh, kTrumpet, 40, 0, 0x24}, 4,
         "F#3 . E-3 . | D-3 . F#3 . | G-3 . B-2 . | C#3 . E-3 .");
    std::string arps;
    for (const char* c : {"D", "Bm", "G", "A"})
        arps += BrokenChord(c, Note("C-2"), "0123 4321 0123 4321");
    Play(p, kPluckVoice, 1, arps);
    return p;
}

Pattern Sparkle() {
    Pattern p{};
    Beat(p, kDrums, HallKit(), Bars("c.h.s.hhk.h.s.hh", kMarch, kMarch, "k.h.s.hhs.s.ssss"));
    Play(p, kBassVoice, 2,
         Bounce("C-2", "C-3", "G-2") + Bounce("A-1", "A-2", "E-2") + Bounce("F-1", "F-2", "C-2") +
             Bounce("G-1", "G-2", "D-2"));
    Chords(p, kBrass, 4, "C . . . Am . . . F . . . G . . .");
    // The chords repeat those of the brass, one a bar. The digits run up to 4 and back down twice,
    // 16 rows in all.
    std::string arps;
    for (const char* c : {"C", "Am", "F", "G"})
        arps += BrokenChord(c, Note("C-2"), "0123 4321 0123 4321");
    Play(p, kPluckVoice, 1, arps);
    return p;
}

}  // namespace

Bytes MakeHallSong(size_t size) {
    Module m;
    m.title = "hall of fame";
    m.patterns = {
        Fanfare(),
        Theme("E-3 . . G-3 . E-3 D-3 C-3 | D-3 . . ~ B-2 . G-2 . |"
              "C-3 . . E-3 . C-3 B-2 A-2 | A-2 . . ~ C-3 . F-3 .",
              "C . . C | G . . G | Am . . Am | F . . F",
              Bounce("C-2", "C-3", "G-2") + Bounce("G-1", "G-2", "D-2") +
                  Bounce("A-1", "A-2", "E-2") + Bounce("F-1", "F-2", "C-2"),
              true),
        Theme("A-2 . C-3 . F-3 . E-3 . | D-3 . . ~ B-2 . D-3 . |"
              "G-3 . . ~ E-3 . B-2 . | C-3 . . ~ A-2 . . .",
              "F . . F | G . . G | Em . . Em | Am . . Am",
              Bounce("F-1", "F-2", "C-2") + Bounce("G-1", "G-2", "D-2") +
                  Bounce("E-1", "E-2", "B-1") + Bounce("A-1", "A-2", "E-2"),
              false),
        Sparkle(),
        Theme("F-3 . E-3 . D-3 . A-2 . | G-3 . F-3 . E-3 . D-3 . |"
              "E-3 . G-3 . C-3 . E-3 . | C-3 . . ~ . . . ~",
              "Dm . . Dm | G . . G | C . . C | C . . .",
              Bounce("D-2", "D-3", "A-2") + Bounce("G-1", "G-2", "D-2") +
                  Bounce("C-2", "C-3", "G-2") + "C-2 . . . G-1 . B-1 . ",
              false),
        // The second half, up a whole tone.
        Theme("A-2 . D-3 F#3 A-3 . F#3 D-3 | E-3 . . ~ C#3 . E-3 A-3 |"
              "F#3 . D-3 . B-2 . D-3 F#3 | G-3 . . ~ F#3 . E-3 .",
              "D . . D | A . . A | Bm . . Bm | G . . G",
              Bounce("D-2", "D-3", "A-2") + Bounce("A-1", "A-2", "E-2") +
                  Bounce("B-1", "B-2", "F#2") + Bounce("G-1", "G-2", "D-2"),
              true),
        Theme("B-2 . D-3 . G-3 . F#3 E-3 | E-3 . . ~ C#3 . A-2 C#3 |"
              "F#3 . . A-3 . F#3 C#3 . | D-3 . . ~ B-2 . . .",
              "G . . G | A . . A | F#m . . F#m | Bm . . Bm",
              Bounce("G-1", "G-2", "D-2") + Bounce("A-1", "A-2", "E-2") +
                  Bounce("F#1", "F#2", "C#2") + Bounce("B-1", "B-2", "F#2"),
              false),
        SparkleCounter(),
        // The last theme turns through E minor and A to D and ends on G, which leads back
        // to the fanfare in C.
        Theme("G-3 . E-3 . B-2 . E-3 G-3 | A-3 . . ~ E-3 . C#3 . |"
              "D-3 . F#3 . A-3 . . ~ | G-3 . . ~ . . B-2 D-3",
              "Em . . Em | A . . A | D . . D | G . . .",
              Bounce("E-1", "E-2", "B-1") + Bounce("A-1", "A-2", "E-2") +
                  Bounce("D-2", "D-3", "A-2") + "G-1 . . . D-2 . B-1 . ",
              false),
    };
    m.order = {0, 1, 2, 3, 4, 5, 6, 7, 8};

    Patch bass;
    bass.saw = 0.6;
    bass.pulse = 0.5;
    bass.width = 0.5;
    bass.cutoff = 350;
    bass.envCutoff = 1600;
    bass.cutoffTau = 0.08;
    bass.q = 1.5;
    bass.decayTau = 0.2;
    bass.sustain = 0.4;

    Patch pluck;
    pluck.saw = 0.5;
    pluck.pulse = 0.6;
    pluck.width = 0.3;
    pluck.cutoff = 900;
    pluck.envCutoff = 4500;
    pluck.cutoffTau = 0.06;
    pluck.decayTau = 0.12;
    pluck.sustain = 0;

    m.samples.resize(kCrash);
    m.samples[kKick - 1] = Kick("kick", Note("C-3"), 0.3, 140, 52, 0.1);
    m.samples[kSnare - 1] = Snare("march snare", Note("C-3"), 0.3, 210, 0.1);
    m.samples[kHat - 1] = HiHat("hat", Note("B-3"), 0.05, 0.013);
    m.samples[kBass - 1] =
        SynthVoice("bounce bass", {Note("C-2"), 36}, bass, LengthOf(Note("C-2"), 0.5));
    m.samples[kPluck - 1] =
        SynthVoice("sparkle", {Note("C-3"), 72}, pluck, LengthOf(Note("C-3"), 0.35));

    // The brass and the crash fill the rest of the file.
    std::vector<size_t> fill = SplitBudget(SampleBudget(m, size), {0.25, 0.2, 0.27, 0.28});
    Patch brass;
    brass.saw = 1.0;
    brass.voices = 2;
    brass.detune = 12;
    brass.cutoff = 1500;
    brass.envCutoff = 2800;
    brass.cutoffTau = 0.12;
    brass.attack = 0.03;
    brass.decayTau = 0.3;
    brass.sustain = 0.75;
    brass.loop = true;
    brass.loopFrom = 0.5;
    brass.chord = {0, 4, 7, 12};
    m.samples[kBrassMajor - 1] = SynthVoice("brass major", {Note("C-2"), 60}, brass, fill[0]);
    brass.chord = {0, 3, 7, 12};
    m.samples[kBrassMinor - 1] = SynthVoice("brass minor", {Note("C-2"), 60}, brass, fill[1]);
    Patch trumpet = brass;
    trumpet.chord = {0};
    trumpet.cutoff = 2000;
    trumpet.envCutoff = 3500;
    trumpet.scoop = 0.5;
    trumpet.vibratoDepth = 0.15;
    trumpet.vibratoHz = 5.5;
    trumpet.loopFrom = 0.45;
    m.samples[kTrumpet - 1] = SynthVoice("trumpet", {Note("C-3"), 72}, trumpet, fill[2]);
    m.samples[kCrash - 1] = Cymbal("crash", Note("C-3"), fill[3]);
    m.samples[kCrash - 1].volume = 46;
    return WriteModule(m, size);
}
