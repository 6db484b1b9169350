// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SONG.3, game over: dramatic and falling. D minor at 80 beats a minute over the lament bass
// D C Bb A; it opens on a boom, a cymbal and the strings at once, with the brass falling from
// the top, so the first ten seconds carry the blow of the lost game.
#include "instruments.h"
#include "score.h"
#include "songs.h"
#include "synth.h"

using namespace music;

namespace {

enum {
    kImpact = 1,
    kTimpani,
    kKick,
    kSnare,
    kHat,
    kCrash,
    kStringsMinor,
    kStringsMajor,
    kBass,
    kBrass,
    kBell
};
enum { kDrums, kBassCh, kStringsCh, kLeadCh };

const int kTempo = 80;

Kit EndKit() {
    Kit kit;
    kit.hits['B'] = {kImpact, Note("C-3")};  // full volume, leaving room for the tempo
    kit.hits['k'] = {kKick, Note("C-3"), 64};
    kit.hits['s'] = {kSnare, Note("C-3"), 48};
    kit.hits['r'] = {kSnare, Note("C-3"), 32};
    kit.hits['h'] = {kHat, Note("B-3"), 40};
    kit.hits['c'] = {kCrash, Note("C-3"), 52};
    kit.hits['T'] = {kBell, Note("D-2"), 64};  // the toll
    // Timpani on D and A, loud and soft.
    kit.hits['D'] = {kTimpani, Note("D-2"), 60};
    kit.hits['d'] = {kTimpani, Note("D-2"), 36};
    kit.hits['A'] = {kTimpani, Note("A-1"), 60};
    kit.hits['a'] = {kTimpani, Note("A-1"), 36};
    return kit;
}

const Voice kBassVoice{kBassCh, kBass, 60};
const Voice kBrassVoice{kLeadCh, kBrass, 42, 0, 0x34};
const Voice kBellVoice{kLeadCh, kBell, 46};
const Voice kCrashVoice{kBassCh, kCrash, 52};
const ChordVoice kStrings{kStringsCh, kStringsMajor, kStringsMinor, 40, Note("G-2")};

const char* const kLament = "Dm . . . C . . . Bb . . . A . . .";
const char* const kLamentBass =
    "D-2 . . . . . D-2 . | C-2 . . . . . C-2 . | Bb1 . . . . . Bb1 . | A-1 . . . . . A-1 .";

// The first twelve seconds, of which the game-over effect plays about eight: the boom and a
// crash at once, the theme on the brass over the strings, which hold the lament's chords all
// through, the drums in at once after the boom, the lament bass from the third beat, and at
// six seconds the bell's toll on the drums' crash.
Pattern Opening() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         "B.....k.k.h.s.h. | k.h.h.k.s.h.s.hk | T...k.hkD.s.h.kh | k.h.h.k.s.h.s.ss");
    Play(p, kCrashVoice, 4, "C-3");
    Play(p, kBassVoice, 2,
         ". . . . D-2 . D-2 . | C-2 . . . . . C-2 . | Bb1 . . . . . Bb1 . | A-1 . . . . . A-1 .");
    Chords(p, kStrings, 4, kLament);
    Play(p, kBrassVoice, 2,
         "F-3 . . ~ E-3 . D-3 . | E-3 . . ~ D-3 . C-3 . | D-3 . . ~ C-3 . Bb2 . |"
         "C#3 . . ~ . . A-2 .");
    SetTempo(p, kTempo);
    return p;
}

const char* const kHeavy = "k.......s.......";

Pattern Lament() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         std::string("c.......s.......|") + kHeavy + "|" + kHeavy + "|k.......s...s.ss");
    Play(p, kBassVoice, 2, kLamentBass);
    Chords(p, kStrings, 4, kLament);
    Play(p, kBrassVoice, 2,
         "A-2 . . . D-3 . F-3 . | G-3 . . ~ F-3 . E-3 . | F-3 . . ~ D-3 . Bb2 . |"
         "A-2 . . ~ . . . >");
    return p;
}

Pattern Tolling() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         "d............... | d............... | d............... | a.......a...a...");
    Play(p, kBassVoice, 16, "G-1 D-2 Bb1 A-1");
    Chords(p, kStrings, 4, "Gm . . . Dm . . . Bb . . . A . . .");
    Play(p, kBellVoice, 2,
         "D-3 . . . Bb2 . G-2 . | A-2 . . . F-2 . D-2 . | F-2 . . . D-2 . Bb1 . |"
         "C#2 . . . E-2 . A-1 .");
    return p;
}

Pattern Rise() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         "k...h...s...h... | k...h...s...h.k. | k...h...s...h... | k.r.r.r.s.s.ssss");
    Play(p, kBassVoice, 2,
         "D-2 . . D-2 . . A-1 . | Bb1 . . Bb1 . . F-1 . | G-1 . . G-1 . . D-2 . |"
         "A-1 . . A-1 . . E-2 C#2");
    Chords(p, kStrings, 4, "Dm . . . Bb . . . Gm . . . A . . .");
    Play(p, kBrassVoice, 2,
         "D-3 . . . A-2 . D-3 . | F-3 . . ~ D-3 . Bb2 . | G-3 . . ~ F-3 . D-3 . |"
         "E-3 . . ~ C#3 . E-3 .");
    return p;
}

Pattern Climax() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         "c...h...s...h... | k...h...s...h.k. | c...h...s...h... | k...s...s.s.ssss");
    Play(p, kBassVoice, 2, kLamentBass);
    Chords(p, kStrings, 4, kLament);
    Play(p, kBrassVoice, 2,
         "A-3 . . ~ G-3 . F-3 . | G-3 . . ~ F-3 . E-3 . | F-3 . D-3 . Bb2 . D-3 . |"
         "C#3 . . ~ . . E-3 .");
    return p;
}

Pattern Fall() {
    Pattern p{};
    Beat(p, kDrums, EndKit(),
         "B............... | ................ | D.......A....... | D...............");
    Play(p, kBassVoice, 2,
         "D-2 . . . . . . . | C-2 . . . . . . . | Bb1 . . . A-1 . . . | D-1 . . . . . . .");
    Chords(p, kStrings, 4, "Dm . . . C . . . Bb . A . Dm . > >");
    Play(p, kBrassVoice, 2,
         "D-3 . . ~ C-3 . Bb2 . | A-2 . . ~ G-2 . F-2 . | F-2 . . ~ E-2 . C#2 . |"
         "D-2 . . ~ . . > >");
    return p;
}

}  // namespace

Bytes MakeEndSong(size_t size) {
    Module m;
    m.title = "the valley is lost";
    m.patterns = {Opening(), Lament(), Tolling(), Rise(), Climax(), Fall()};
    m.order = {0, 1, 2, 3, 4, 5};

    Patch bass;
    bass.saw = 0.6;
    bass.sub = 0.6;
    bass.cutoff = 260;
    bass.envCutoff = 600;
    bass.cutoffTau = 0.2;
    bass.q = 1.1;
    bass.decayTau = 0.8;
    bass.sustain = 0.6;
    bass.loop = true;
    bass.loopFrom = 0.6;

    Patch brass;
    brass.saw = 1.0;
    brass.voices = 2;
    brass.detune = 10;
    brass.cutoff = 2200;
    brass.envCutoff = 2800;
    brass.cutoffTau = 0.15;
    brass.q = 0.9;
    brass.attack = 0.04;
    brass.decayTau = 0.3;
    brass.sustain = 0.85;
    brass.drive = 0.9;  // a brassy edge, and a fuller sound for its peak
    brass.scoop = 0.6;
    brass.vibratoDepth = 0.18;
    brass.vibratoHz = 5.0;
    brass.vibratoDelay = 0.35;
    brass.loop = true;
    brass.loopFrom = 0.55;

    m.samples.resize(kBell);
    m.samples[kTimpani - 1] = Timpani("timpani", {Note("C-2"), 36}, 1.3);
    m.samples[kKick - 1] = Kick("heavy kick", Note("C-3"), 0.5, 100, 40, 0.18);
    m.samples[kSnare - 1] = Snare("big snare", Note("C-3"), 0.45, 170, 0.15);
    m.samples[kHat - 1] = HiHat("hat", Note("B-3"), 0.06, 0.015);
    m.samples[kBass - 1] =
        SynthVoice("low bass", {Note("C-2"), 36}, bass, LengthOf(Note("C-2"), 1.2));
    m.samples[kBrass - 1] =
        SynthVoice("brass", {Note("C-3"), 72}, brass, LengthOf(Note("C-3"), 1.3));

    // The boom, the cymbal, the strings and the bell fill the rest of the file.
    std::vector<size_t> fill = SplitBudget(SampleBudget(m, size), {0.24, 0.16, 0.22, 0.22, 0.16});
    m.samples[kImpact - 1] = Impact("boom", Note("C-3"), fill[0]);
    m.samples[kCrash - 1] = Cymbal("crash", Note("C-3"), fill[1]);
    Patch strings;
    strings.saw = 1.0;
    strings.voices = 3;
    strings.detune = 22;
    strings.cutoff = 2400;
    strings.envCutoff = 900;
    strings.drive = 0.5;
    strings.cutoffTau = 0.6;
    strings.attack = 0.25;
    strings.decayTau = 0.8;
    strings.sustain = 0.85;
    strings.vibratoDepth = 0.06;
    strings.vibratoHz = 4.5;
    strings.vibratoDelay = 0.2;
    strings.loop = true;
    strings.loopFrom = 0.35;
    strings.chord = {0, 3, 7, 12};
    m.samples[kStringsMinor - 1] = SynthVoice("strings minor", {Note("C-3"), 60}, strings, fill[2]);
    strings.chord = {0, 4, 7, 12};
    m.samples[kStringsMajor - 1] = SynthVoice("strings major", {Note("C-3"), 60}, strings, fill[3]);
    m.samples[kBell - 1] = Bell("toll", {Note("C-3"), 72}, fill[4]);
    return WriteModule(m, size);
}
