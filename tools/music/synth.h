// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The synthesizer the instruments are made with: band-limited oscillators, noise, a state-
// variable filter, envelopes, loop crossfades and the conversion of a rendered wave into an
// 8-bit sample slot.
//
// A sample is rendered at the rate its base note plays it (the Amiga clock over the note's
// period), so that base note sounds at the pitch the instrument was made for.
//
// Used by: tools/music/instruments.cpp and tools/music/samples.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module.h"

namespace music {

using Wave = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

// The playback rate in Hz of a sample played at tracker note `note` (0 = C-1).
double NoteRate(int note);

// The frequency of a MIDI note number (69 = A at 440 Hz).
double Hz(double midi);

// A fixed-seed white noise source, so every build writes the same files.
struct Noise {
    uint32_t seed = 0x2545F491;
    float Next();
};

// An oscillator with a phase in cycles; saw and pulse are band-limited by polyBLEP.
struct Osc {
    double phase = 0;
    float Sine(double hz, double rate);
    float Saw(double hz, double rate);
    float Pulse(double hz, double rate, double width);
    float Triangle(double hz, double rate);
};

// A state-variable filter in its trapezoidal form: stable at any cutoff.
struct Filter {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void Run(float in, double cutoff, double q, double rate);
};

// Exponential decay: 1 at t = 0, 1/e after `tau` seconds.
float Decay(double t, double tau);

// Attack, decay to a sustain level; no release (the tracker cuts the note).
float Envelope(double t, double attack, double decay, double sustain);

// Blends the end of the wave with what precedes `loopStart`, so that jumping from the end
// back to loopStart is seamless.
void CrossfadeLoop(Wave& wave, size_t loopStart, size_t fade);

// Scales the wave to `peak` of full scale and makes a sample slot of exactly `length` bytes
// (even). A one-shot sample starts with two zero bytes and fades to silence at its end; a
// looped one (loopLength > 0) plays loopStart .. loopStart + loopLength over and over.
Sample MakeSample(const std::string& name, const Wave& wave, size_t length, float peak = 0.98f,
                  size_t loopStart = 0, size_t loopLength = 0);

}  // namespace music
