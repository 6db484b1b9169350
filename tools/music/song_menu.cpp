// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SONG.1, the main menu: the station at night. A minor at 100 beats a minute; soft drums,
// a slow bass, chord pads, a bell ringing broken chords and a gentle lead with a hook of its
// own (a fall from E to A and a climb back over Am and F) that comes back in every section.
// The song follows the intro's alarm, so it carries from its first bar: the pads, the bell,
// the bass and a kick at once, the groove from the second bar, the hook from the third; the
// song's end leads back to its start.
#include <string>

#include "instruments.h"
#include "score.h"
#include "songs.h"
#include "synth.h"

using namespace music;

namespace {

enum { kKick = 1, kRim, kHat, kBass, kLead, kPadMinor, kPadMajor, kBell };
enum { kDrums, kBassCh, kPadCh, kTopCh };

const int kTempo = 100;

Kit MenuKit() {
    Kit kit;
    kit.hits['k'] = {kKick, Note("C-3")};  // at its slot's volume: row 0 keeps room for the tempo
    kit.hits['s'] = {kRim, Note("C-3"), 54};
    kit.hits['h'] = {kHat, Note("G-3"), 54};  // lower than written: a softer, fuller tick
    kit.hits['o'] = {kHat, Note("G-3"), 44};
    return kit;
}

const Voice kBassVoice{kBassCh, kBass, 52};
const Voice kLeadVoice{kTopCh, kLead, 50, 0, 0x23};
const Voice kBellVoice{kTopCh, kBell, 54};
const ChordVoice kPads{kPadCh, kPadMajor, kPadMinor, 52, Note("G-2")};
// The opening's voices, a little louder: the song comes in right after the intro's alarm.
const Voice kOpeningBass{kBassCh, kBass, 60};
const Voice kOpeningBell{kTopCh, kBell, 62};
const ChordVoice kOpeningPads{kPadCh, kPadMajor, kPadMinor, 60, Note("G-2")};

const char* const kVerseChords = "Am . . . F . . . Dm . . . E . . .";
const char* const kVerseBass =
    "A-1 . . A-1 . . E-2 . | F-1 . . F-1 . . C-2 . |"
    "D-2 . . D-2 . . A-1 . | E-1 . . E-1 G#1 . B-1 .";

// The hook: over Am a fall from E to A, over F a climb back; two bars in eighths.
const char* const kHook = "E-3 . D-3 C-3 B-2 . A-2 . | C-3 . A-2 . F-2 . A-2 C-3";

// The opening: the pads, the bell's broken chords and the bass at once under a kick, the
// hats from the second beat, the groove from the second bar, and the hook on the lead in
// the third and fourth.
Pattern Intro() {
    Pattern p{};
    Chords(p, kOpeningPads, 4, kVerseChords);
    Play(p, kOpeningBell, 2, "A-1 E-2 A-2 C-3 B-2 A-2 E-2 C-2 | F-1 C-2 F-2 A-2 G-2 F-2 C-2 A-1");
    Play(p, kLeadVoice, 2, std::string(kHook) + " |", 32);
    Play(p, kOpeningBass, 2, kVerseBass);
    Beat(p, kDrums, MenuKit(),
         "k.......o...o.o. | k.o.h.o.s.o.hkoo | k.o.h.o.s.o.hkoo | k.o.h.o.s.o.s.ss");
    SetTempo(p, kTempo);
    return p;
}

// The hook again over the rising band, answered by the bell's falling line.
Pattern Rising() {
    Pattern p{};
    Chords(p, kPads, 4, kVerseChords);
    Play(p, kBassVoice, 2, kVerseBass);
    Play(p, kLeadVoice, 2,
         std::string(kHook) + " | D-3 . F-3 . E-3 D-3 C-3 . | B-2 . G#2 . E-2 . G#2 B-2");
    Beat(p, kDrums, MenuKit(),
         "k.o.hoo.s.o.hkoo | k.o.hoo.s.o.hkoo | k.o.hoo.s.o.hkoo | k.o.h.o.s.o.s.ss");
    return p;
}

const char* const kGroove = "k.o.hoo.s.o.hkoo";
const char* const kFill = "k.o.h.o.s.o.s.ss";

std::string Grooves(bool fill) {
    std::string bars = std::string(kGroove) + kGroove + kGroove;
    return bars + (fill ? kFill : kGroove);
}

// A pattern of the whole band: the pads' chords, the bass in eighths, the drums and the lead.
Pattern Band(const char* chords, const char* bass, const std::string& drums,
             const std::string& melody) {
    Pattern p{};
    Chords(p, kPads, 4, chords);
    Play(p, kBassVoice, 2, bass);
    Beat(p, kDrums, MenuKit(), drums);
    Play(p, kLeadVoice, 2, melody);
    return p;
}

Pattern Verse(const std::string& melody) {
    return Band(kVerseChords, kVerseBass, Grooves(true), melody);
}

// The song's last pattern, which hands over to the opening: the bell alone over the pads
// and a held bass, the hook once more on the bell, and the beat thinning out.
Pattern Breakdown() {
    Pattern p{};
    Chords(p, kPads, 4, kVerseChords);
    Play(p, kBellVoice, 2,
         std::string(kHook) + " | A-2 . F-2 . D-2 . F-2 . | G#2 . E-2 . B-1 . E-2 .");
    Play(p, kBassVoice, 16, "A-1 F-1 D-2 E-1");
    Beat(p, kDrums, MenuKit(),
         "k.......o.......|k.......o.......|k.......o.......|k.......s...s.s.");
    return p;
}

// The contrast: the relative major and twice the pace of chords, C G Am Em F C Dm E, with
// a busier groove and the lead climbing over it.
Pattern Lift() {
    const std::string lift = "k.hhs.h.k.hhs.ho";
    return Band("C . G . Am . Em . F . C . Dm . E .",
                "C-2 . C-2 . G-1 . G-1 . A-1 . A-1 . E-1 . E-1 . |"
                "F-1 . F-1 . C-2 . C-2 . D-2 . D-2 . E-1 . G#1 B-1",
                lift + lift + lift + kFill,
                "G-2 . C-3 D-3 B-2 . D-3 G-3 | C-3 . E-3 G-3 B-2 . G-2 B-2 |"
                "A-2 . C-3 . E-3 . D-3 C-3 | D-3 . F-3 . E-3 D-3 B-2 G#2");
}

Pattern Bridge() {
    return Band("F . . . G . . . C . . . E . . .",
                "F-1 . . F-1 . . C-2 . | G-1 . . G-1 . . D-2 . |"
                "C-2 . . C-2 . . G-1 . | E-1 . . E-1 G#1 . B-1 .",
                Grooves(true),
                "A-2 . C-3 . F-3 . E-3 C-3 | B-2 . D-3 . G-3 . F-3 D-3 |"
                "E-3 . D-3 C-3 B-2 . A-2 . | B-2 . . ~ G#2 . ~ >");
}

}  // namespace

Bytes MakeMenuSong(size_t size) {
    Module m;
    m.title = "kalvo valley night";
    m.patterns = {
        Intro(),
        Rising(),
        Verse("A-2 . C-3 E-3 D-3 C-3 B-2 A-2 | C-3 . . ~ A-2 C-3 F-3 E-3 |"
              "D-3 . F-3 D-3 A-2 . D-3 C-3 | B-2 . . ~ G#2 A-2 B-2 E-3"),
        Verse(std::string(kHook) + " | F-3 . E-3 D-3 A-2 . D-3 F-3 | E-3 . D-3 B-2 G#2 . ~ >"),
        Breakdown(),
        Bridge(),
        Lift(),
    };
    m.order = {0, 1, 2, 3, 6, 5, 2, 4};

    Patch bass;
    bass.saw = 0.7;
    bass.sub = 0.5;
    bass.cutoff = 380;
    bass.envCutoff = 1100;
    bass.cutoffTau = 0.12;
    bass.q = 1.3;
    bass.decayTau = 0.5;
    bass.sustain = 0.55;
    bass.loop = true;
    bass.loopFrom = 0.6;

    Patch lead;
    lead.saw = 0.45;
    lead.pulse = 0.5;
    lead.width = 0.3;
    lead.sine = 0.35;
    lead.cutoff = 4200;
    lead.drive = 0.6;
    lead.attack = 0.03;
    lead.decayTau = 0.4;
    lead.sustain = 0.75;
    lead.vibratoDepth = 0.12;
    lead.vibratoHz = 5.0;
    lead.loop = true;
    lead.loopFrom = 0.55;

    m.samples.resize(kBell);
    m.samples[kKick - 1] = Kick("soft kick", Note("C-3"), 0.4, 110, 46, 0.14);
    m.samples[kKick - 1].volume = 56;
    m.samples[kRim - 1] = Snare("rim", Note("C-3"), 0.22, 240, 0.05);
    m.samples[kHat - 1] = HiHat("hat", Note("B-3"), 0.12, 0.045);
    m.samples[kBass - 1] =
        SynthVoice("night bass", {Note("C-2"), 36}, bass, LengthOf(Note("C-2"), 0.9));
    m.samples[kLead - 1] =
        SynthVoice("ocarina", {Note("C-3"), 72}, lead, LengthOf(Note("C-3"), 1.0));

    // The pads and the bell take the rest of the file: the longer they are, the longer the
    // pads breathe before their loop and the longer the bell rings.
    std::vector<size_t> fill = SplitBudget(SampleBudget(m, size), {0.36, 0.36, 0.28});
    Patch pad;
    pad.voices = 3;
    pad.detune = 16;
    pad.cutoff = 3200;
    pad.envCutoff = 1500;
    pad.cutoffTau = 0.8;
    pad.attack = 0.35;
    pad.decayTau = 1.0;
    pad.sustain = 0.8;
    pad.loop = true;
    pad.loopFrom = 0.4;
    pad.chord = {0, 3, 7, 12};
    m.samples[kPadMinor - 1] = SynthVoice("pad minor", {Note("C-3"), 60}, pad, fill[0]);
    pad.chord = {0, 4, 7, 12};
    m.samples[kPadMajor - 1] = SynthVoice("pad major", {Note("C-3"), 60}, pad, fill[1]);
    m.samples[kBell - 1] = Bell("bell", {Note("C-3"), 72}, fill[2]);
    return WriteModule(m, size);
}
