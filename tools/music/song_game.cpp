// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SONG.2, during a game: driving and tense. E minor at 150 beats a minute, a pumping octave
// bass, four-on-the-floor drums, chord stabs and a square lead that sits level with the
// drums and bass; the B major chord and the semitone C against B keep it on edge. Two chord
// progressions take turns, Em C D B and C G Am B. The last pattern hands over to the first,
// whose drums and bass run straight on, so the song loops without a seam.
#include <sstream>

#include "instruments.h"
#include "score.h"
#include "songs.h"
#include "synth.h"

using namespace music;

namespace {

// Slots are numbered from 1, so the sample for a value v sits at m.samples[v - 1]. kRiser must
// stay last, because its value, 14, sizes the sample list.
enum {
    kKick = 1,
    kSnare,
    kHat,
    kOpenHat,
    kTom,
    kBass,
    kLead,
    kPluck,
    kStabMinor,
    kStabMajor,
    kPadMinor,
    kPadMajor,
    kCrash,
    kRiser
};
// A channel sounds one sample at a time, so the stabs, pads, plucks and riser, which share kMidCh,
// have to take turns.
enum { kDrums, kBassCh, kMidCh, kLeadCh };

const int kTempo = 150;

Kit GameKit() {
    Kit kit;
    kit.hits['k'] = {kKick, Note("C-3"), 58};
    kit.hits['s'] = {kSnare, Note("C-3"), 50};
    kit.hits['r'] = {kSnare, Note("C-3"), 30};  // the quiet strokes of a roll
    kit.hits['h'] = {kHat, Note("B-3"), 28};
    kit.hits['o'] = {kOpenHat, Note("B-3"), 26};
    kit.hits['c'] = {kCrash, Note("G-3"), 46};
    kit.hits['t'] = {kTom, Note("E-3"), 48};
    kit.hits['m'] = {kTom, Note("B-2"), 50};
    kit.hits['f'] = {kTom, Note("F#2"), 52};
    return kit;
}

const Voice kBassVoice{kBassCh, kBass, 50};
const Voice kLeadVoice{kLeadCh, kLead, 54, 0, 0x34};
const Voice kPluckVoice{kMidCh, kPluck, 38};
// The major slot comes before the minor one, the reverse of the enum. Swapping them would still
// compile and would turn each minor chord major.
const ChordVoice kStabs{kMidCh, kStabMajor, kStabMinor, 42, Note("G-2")};
const ChordVoice kPads{kMidCh, kPadMajor, kPadMinor, 36, Note("G-2")};

const char* const kMainChords = "Em C D B";

// The octave bass of one bar under a chord root, in eighths.
std::string PumpBar(const std::string& low, const std::string& high) {
    // Eight notes of two rows fill the 16 rows of a bar. The trailing space keeps the last note
    // apart from the next bar's first when bars are joined.
    return low + " " + high + " " + low + " " + high + " " + low + " " + high + " " + low + " " +
           high + " ";
}

// The roots E, C, D, B follow kMainChords bar by bar, so the two must change together.
const std::string kMainBass =
    PumpBar("E-1", "E-2") + PumpBar("C-2", "C-3") + PumpBar("D-2", "D-3") + PumpBar("B-1", "B-2");

// The second progression, which lifts to the relative major before it falls back onto B.
const char* const kSecondChords = "C G Am B";
const std::string kSecondBass =
    PumpBar("C-2", "C-3") + PumpBar("G-1", "G-2") + PumpBar("A-1", "A-2") + PumpBar("B-1", "B-2");

const char* const kEngine = "k.h.k.h.k.h.k.h.";
const char* const kDrive = "k.h.s.hkk.h.s.hh";

std::string Bars(const char* a, const char* b, const char* c, const char* d) {
    return std::string(a) + "|" + b + "|" + c + "|" + d;
}

// Stabs on the tresillo: three hits a bar.
std::string Stabs(const std::string& chords) {
    // Each chord becomes eight tokens, such as "Em . . Em . . Em . ", which at two rows a token
    // hit on rows 0, 6 and 12 of the bar.
    std::string out;
    std::istringstream in(chords);
    std::string c;
    while (in >> c) out += c + " . . " + c + " . . " + c + " . ";
    return out;
}

Pattern Engine() {
    Pattern p{};
    Play(p, kBassVoice, 2, kMainBass);
    Beat(p, kDrums, GameKit(), Bars(kEngine, kEngine, kEngine, "k.h.s.h.k.hks.ss"));
    Play(p, kLeadVoice, 1, "^");  // silences the arpeggio of the last pattern on the loop
    // The other patterns set no tempo and run on at this one. A module cell holds one effect, and
    // kMidCh is empty in this pattern, so row 0 has room for it.
    SetTempo(p, kTempo);
    return p;
}

Pattern Riff(const char* melody, bool crash, const char* chords = kMainChords,
             const std::string& bass = kMainBass) {
    Pattern p{};
    Play(p, kBassVoice, 2, bass);
    Beat(p, kDrums, GameKit(),
         Bars(crash ? "c.h.s.hkk.h.s.hh" : kDrive, kDrive, kDrive, "k.h.s.hkk.h.s.ro"));
    Chords(p, kStabs, 2, Stabs(chords));
    Play(p, kLeadVoice, 2, melody);
    return p;
}

Pattern Alarm() {
    Pattern p{};
    Play(p, kBassVoice, 2,
         PumpBar("E-1", "E-2") + PumpBar("E-1", "E-2") + PumpBar("C-2", "C-3") +
             PumpBar("B-1", "B-2"));
    Beat(p, kDrums, GameKit(), Bars("c.h.s.hkk.h.s.hh", kDrive, kDrive, "k.h.s.hkk.s.s.ss"));
    // These chords must match the roots of the bass above. Sixteen digits at one row each make one
    // bar per chord.
    std::string arps;
    for (const char* c : {"Em", "Em", "C", "B"})
        arps += BrokenChord(c, Note("E-2"), "0123210321232102");
    Play(p, kPluckVoice, 1, arps);
    Play(p, kLeadVoice, 2,
         "C-3 . . ~ B-2 . . ~ | C-3 . . ~ B-2 . . ~ | E-3 . . ~ D-3 . . ~ | F#3 . . ~ D#3 . B-2 .");
    return p;
}

// The two sections where the pumping bass lets go: the build holds each root and pushes it
// once a bar, then climbs with the lead; the bridge plays the chords on the tresillo.
Pattern Build() {
    Pattern p{};
    Play(p, kBassVoice, 2,
         "E-1 . . . . . E-1 . | C-2 . . . . . C-2 . | A-1 . . . . . A-1 . |"
         "B-1 . C-2 . C#2 . D-2 D#2");
    Beat(p, kDrums, GameKit(), Bars(kEngine, kEngine, "k.h.k.h.k.h.k.s.", "s.r.s.r.s.s.ssss"));
    Chords(p, kPads, 4, "Em . . . C . . . A . . . ^ . . .");
    // The riser enters on the pads' channel at row 48, where their last chord is cut, and its
    // single 16-row step ends with the pattern at row 64.
    Play(p, {kMidCh, kRiser, 44}, 16, "C-3", 48);
    // The lead climbs by semitones, and its first three notes belong to the chords below: B to E
    // minor, C to C major, C# to A major. An A minor chord would clash with that C#.
    Play(p, kLeadVoice, 2,
         "B-2 . . ~ . . . ~ | C-3 . . ~ . . . ~ | C#3 . . ~ . . . ~ | D-3 . . . D#3 . . ~");
    return p;
}

Pattern Bridge() {
    Pattern p{};
    // The bass carries the three-hit rhythm, on rows 0, 6 and 12 of each bar, while the pads hold
    // one chord a bar.
    Play(p, kBassVoice, 2,
         "A-1 . . A-1 . . C-2 . | C-2 . . C-2 . . E-2 . | E-1 . . E-1 . . G-1 . |"
         "B-1 . . B-1 . . D#2 F#2");
    Beat(p, kDrums, GameKit(),
         Bars("c...h...s...h...", "k...h...s...h.k.", "k...h...s...h...", "k...h...s.s.s.ss"));
    Chords(p, kPads, 4, "Am . . . C . . . Em . . . B . . .");
    Play(p, kLeadVoice, 2,
         "A-2 . . ~ . . C-3 . | G-2 . . ~ . . E-2 . | B-2 . . ~ . . G-2 . | F#2 . . ~ D#2 . . ~");
    return p;
}

Pattern Chase() {
    Pattern p{};
    Play(p, kBassVoice, 2,
         PumpBar("C-2", "C-3") + PumpBar("D-2", "D-3") + PumpBar("B-1", "B-2") +
             PumpBar("B-1", "B-2"));
    Beat(p, kDrums, GameKit(), Bars("c.h.s.hkk.h.s.hh", kDrive, kDrive, "k.s.s.t.t.m.m.ff"));
    std::string arps;
    for (const char* c : {"C", "D", "B", "B"})
        arps += BrokenChord(c, Note("G-2"), "0120312021202130");
    Play(p, kPluckVoice, 1, arps);
    Play(p, kLeadVoice, 2,
         "E-3 . . ~ D-3 . C-3 . | F#3 . . ~ E-3 . D-3 . | D#3 . . ~ . . . ~ | F#3 . . ~ D#3 . B-2 "
         ".");
    return p;
}

Pattern Turn() {
    Pattern p{};
    Play(p, kBassVoice, 2, kMainBass);
    Beat(p, kDrums, GameKit(), Bars("c.h.s.hkk.h.s.hh", kDrive, kDrive, "k.s.t.m.k.s.m.f."));
    Chords(p, kStabs, 2, Stabs(kMainChords));
    // The lead shimmers through the chords in the old tracker way while it rests.
    Arpeggio(p, {kLeadCh, kLead, 31}, Note("E-2"), 16, kMainChords);
    return p;
}

}  // namespace

Bytes MakeGameSong(size_t size) {
    Module m;
    m.title = "reactor chase";
    m.patterns = {
        Engine(),
        Riff("B-2 . B-2 E-3 . D-3 B-2 . | C-3 . C-3 G-2 . E-2 G-2 . |"
             "A-2 . A-2 D-3 . C-3 A-2 . | B-2 . D#3 . F#3 . D#3 .",
             true),
        Riff("G-3 . E-3 . C-3 . G-2 . | D-3 . B-2 . G-2 . D-3 . |"
             "E-3 . C-3 . A-2 . E-3 . | D#3 . . ~ F#3 . B-2 .",
             false, kSecondChords, kSecondBass),
        Alarm(),
        Build(),
        Bridge(),
        Chase(),
        Turn(),
    };
    m.order = {0, 1, 2, 3, 1, 2, 4, 5, 6, 3, 1, 2, 7};

    Patch bass;
    bass.saw = 0.8;
    bass.pulse = 0.4;
    bass.width = 0.4;
    bass.cutoff = 280;
    bass.envCutoff = 1900;
    bass.cutoffTau = 0.07;
    bass.q = 2.0;
    bass.decayTau = 0.18;
    bass.sustain = 0.45;
    bass.drive = 0.6;

    Patch lead;
    lead.saw = 0.3;
    lead.pulse = 0.8;
    lead.width = 0.25;
    lead.voices = 2;
    lead.detune = 8;
    lead.cutoff = 3000;
    lead.envCutoff = 2500;
    lead.cutoffTau = 0.1;
    lead.decayTau = 0.25;
    lead.sustain = 0.8;
    lead.vibratoDepth = 0.15;
    lead.vibratoHz = 5.5;
    lead.loop = true;
    lead.loopFrom = 0.55;

    Patch pluck;
    pluck.saw = 1.0;
    pluck.cutoff = 500;
    pluck.envCutoff = 3500;
    pluck.cutoffTau = 0.05;
    pluck.q = 1.4;
    pluck.decayTau = 0.12;
    pluck.sustain = 0;

    Patch stab;
    stab.voices = 2;
    stab.detune = 12;
    stab.cutoff = 900;
    stab.envCutoff = 3000;
    stab.cutoffTau = 0.06;
    stab.decayTau = 0.16;
    stab.sustain = 0.15;

    m.samples.resize(kRiser);
    m.samples[kKick - 1] = Kick("kick", Note("C-3"), 0.3, 150, 50, 0.1);
    m.samples[kSnare - 1] = Snare("snare", Note("C-3"), 0.3, 190, 0.09);
    m.samples[kHat - 1] = HiHat("hat", Note("B-3"), 0.05, 0.012);
    m.samples[kOpenHat - 1] = HiHat("open hat", Note("B-3"), 0.3, 0.09);
    m.samples[kTom - 1] = Kick("tom", Note("C-3"), 0.35, 230, 140, 0.12);
    m.samples[kBass - 1] =
        SynthVoice("drive bass", {Note("C-2"), 36}, bass, LengthOf(Note("C-2"), 0.5));
    m.samples[kLead - 1] =
        SynthVoice("square lead", {Note("C-3"), 72}, lead, LengthOf(Note("C-3"), 1.0));
    m.samples[kPluck - 1] =
        SynthVoice("pluck", {Note("C-3"), 72}, pluck, LengthOf(Note("C-3"), 0.4));
    stab.chord = {0, 3, 7, 12};
    m.samples[kStabMinor - 1] =
        SynthVoice("stab minor", {Note("C-3"), 60}, stab, LengthOf(Note("C-3"), 0.5));
    stab.chord = {0, 4, 7, 12};
    m.samples[kStabMajor - 1] =
        SynthVoice("stab major", {Note("C-3"), 60}, stab, LengthOf(Note("C-3"), 0.5));

    // The pads, the crash and the riser fill the rest of the file.
    std::vector<size_t> fill = SplitBudget(SampleBudget(m, size), {0.29, 0.29, 0.24, 0.18});
    Patch pad;
    pad.voices = 3;
    pad.detune = 18;
    pad.cutoff = 1800;
    pad.envCutoff = 1200;
    pad.cutoffTau = 0.5;
    pad.attack = 0.12;
    pad.decayTau = 0.6;
    pad.sustain = 0.75;
    pad.loop = true;
    pad.loopFrom = 0.35;
    pad.chord = {0, 3, 7, 12};
    m.samples[kPadMinor - 1] = SynthVoice("pad minor", {Note("C-3"), 60}, pad, fill[0]);
    pad.chord = {0, 4, 7, 12};
    m.samples[kPadMajor - 1] = SynthVoice("pad major", {Note("C-3"), 60}, pad, fill[1]);
    m.samples[kCrash - 1] = Cymbal("crash", Note("G-3"), fill[2]);
    m.samples[kRiser - 1] = Riser("riser", Note("C-3"), fill[3]);
    return WriteModule(m, size);
}
