// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The composition toolkit the songs are written with: notes by their tracker names,
// chords by name, and writers that put a line of a score into one channel of a pattern, so
// that a song reads like a score rather than a list of cells.
//
// Score lines are tokens separated by blanks, one token a step of `step` rows:
//   "A-2", "C#3", "Bb1"  a note (C-1 .. B-3); "A-2:40" with its volume (0..64, decimal)
//   "."                  nothing new: the note sounds on
//   "^"                  cut the note (volume 0)
//   "~"                  vibrato on the sounding note
//   ">"                  slide the sounding note's volume down
//   "|"                  a bar line, no step
// Drum lines have one character a row ('.' rest, '|' bar line, any other a kit entry).
//
// Used by: the song makers in tools/music/ and the music unit tests.
#pragma once

#include <string>

#include "module.h"

namespace music {

// The note index (0 = C-1 .. 35 = B-3) of a tracker note name; ends the generator on a name
// outside the table.
int Note(const std::string& name);

// A chord by name: a root pitch class 0..11 (C = 0) and major or minor ("Am", "F#", "Bbm").
struct Chord {
    int root = 0;
    bool minor = false;
};
Chord ParseChord(const std::string& name);

// The note index of the chord's root at or just above `lowest`.
int ChordRoot(const Chord& chord, int lowest);

// The tracker name of a note index ("C-1" .. "B-3", sharps as "C#2").
std::string NoteName(int note);

// One bar of a broken chord in sixteenths for Play at step 1: the chord's notes from its
// root at or above `lowest`, in the order `shape` gives them (0 root, 1 third, 2 fifth,
// 3 octave, 4 the third above it), e.g. "0123 2123 0123 2120". Notes above B-3 fall an octave.
std::string BrokenChord(const std::string& chord, int lowest, const std::string& shape);

// Writes the tempo (F21h..FFh, never F20h) into the first cell of row 0 that carries no
// effect yet.
void SetTempo(Pattern& pattern, int tempo);

// One instrument playing in one channel; `transpose` moves every note by semitones.
struct Voice {
    int channel = 0;
    int instrument = 1;
    int volume = -1;  // -1: the sample's own volume
    int transpose = 0;
    int vibrato = 0x34;
    int slide = 0x02;
};

void Play(Pattern& pattern, const Voice& voice, int step, const std::string& score, int row = 0);

// Chord pads played from chord samples: the root note of each named chord with the major or
// minor chord sample, the root kept within the octave from `lowest`. "^" and ">" work as in
// Play.
struct ChordVoice {
    int channel = 0;
    int major = 1;
    int minor = 2;
    int volume = -1;
    int lowest = 0;
    int slide = 0x01;
};

void Chords(Pattern& pattern, const ChordVoice& voice, int step, const std::string& score,
            int row = 0);

// Broken chords in tracker style: the root of each named chord with the arpeggio effect
// (root, third, fifth) on every row it sounds. The root stays within the octave from
// `lowest`; its fifth must stay inside the table.
void Arpeggio(Pattern& pattern, const Voice& voice, int lowest, int step, const std::string& score,
              int row = 0);

struct DrumHit {
    int instrument = 0;
    int note = 24;
    int volume = -1;
};

struct Kit {
    DrumHit hits[128];
};

void Beat(Pattern& pattern, int channel, const Kit& kit, const std::string& hits, int row = 0);

// A single effect, for tempo and speed and the odd volume change.
void Effect(Pattern& pattern, int row, int channel, int effect, int param);

}  // namespace music
