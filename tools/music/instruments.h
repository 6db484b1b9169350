// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The instruments of the four songs: drums and cymbals, a general subtractive voice (bass,
// leads, pads, brass, chord samples) and a bell, each rendered into a sample slot.
//
// A pitched instrument is described by its Tone: the tracker note at which the sample plays
// at the rate it was rendered for, and the pitch (MIDI number) it sounds there. Drums use
// only the base note.
//
// Used by: the song makers in tools/music/.
#pragma once

#include <string>
#include <vector>

#include "module.h"

namespace music {

struct Tone {
    int baseNote = 24;  // C-3
    double midi = 60;   // sounds as middle C at the base note
};

// A subtractive voice: oscillators through a low-pass filter with its own envelope, an
// amplitude envelope, and optionally a chord of several notes and a sustain loop.
struct Patch {
    double saw = 1.0;                 // level of the saw
    double pulse = 0.0;               // level of the pulse
    double width = 0.5;               // pulse width
    double sub = 0.0;                 // level of a square an octave below
    double sine = 0.0;                // level of a sine at the pitch
    int voices = 1;                   // detuned copies of each oscillator
    double detune = 0.0;              // cents between the outer copies
    std::vector<double> chord = {0};  // semitones above the pitch
    double cutoff = 2000;             // Hz
    double envCutoff = 0;             // Hz added at the attack, falling away with cutoffTau
    double cutoffTau = 0.2;
    double q = 0.7;
    double attack = 0.004;  // seconds
    double decayTau = 0.3;  // seconds from the peak towards the sustain level
    double sustain = 1.0;
    double vibratoDepth = 0;  // semitones
    double vibratoHz = 5.0;
    double vibratoDelay = 0.25;
    double scoop = 0;  // semitones below the pitch at the start
    double drive = 0;  // saturation
    bool loop = false;
    double loopFrom = 0.5;  // where the sustain loop starts, as a part of the length
};

Sample SynthVoice(const std::string& name, const Tone& tone, const Patch& patch, size_t length);

// A struck bell: inharmonic partials, each dying away at its own pace over the length.
Sample Bell(const std::string& name, const Tone& tone, size_t length);

Sample Kick(const std::string& name, int baseNote, double seconds, double startHz, double endHz,
            double tau);
Sample Snare(const std::string& name, int baseNote, double seconds, double toneHz, double tau);
Sample HiHat(const std::string& name, int baseNote, double seconds, double tau);
// A crash cymbal whose ring fills the given length.
Sample Cymbal(const std::string& name, int baseNote, size_t length);
// A low boom with a long rumbling tail filling the given length.
Sample Impact(const std::string& name, int baseNote, size_t length);
// Noise swelling and rising in pitch over the given length: the rush before a section.
Sample Riser(const std::string& name, int baseNote, size_t length);
Sample Timpani(const std::string& name, const Tone& tone, double seconds);

// The length in bytes (even) of `seconds` of sound at the rate of `baseNote`.
size_t LengthOf(int baseNote, double seconds);

}  // namespace music
