// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The synthesizer's building blocks.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace music {

// The Amiga's PAL clock, to which both module players tune the period table.
static const double kAmigaClock = 3546895.0;

double NoteRate(int note) {
    return kAmigaClock / kPeriods[note];
}

// Equal temperament: each 12 semitones double the frequency, so 81 gives 880 Hz. Fractional notes
// work too, which allows detuning.
double Hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// A 32-bit xorshift generator. The seed must not be zero, since the shifts would keep it there and
// the output would stick at -1.
float Noise::Next() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return float(seed) / 2147483648.0f - 1.0f;
}

// The polyBLEP correction for a step at phase 0, `dt` being the phase step per sample. It runs
// from -1 to 0 just after the step and from 0 to 1 just before it, and is zero elsewhere.
static double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Subtracting the floor keeps the phase in 0 to 1 even when one step spans several cycles.
static void Advance(double& phase, double dt) {
    phase += dt;
    phase -= std::floor(phase);
}

float Osc::Sine(double hz, double rate) {
    float v = float(std::sin(2.0 * kPi * phase));
    Advance(phase, hz / rate);
    return v;
}

float Osc::Saw(double hz, double rate) {
    // Capping the step at half a cycle keeps the two correction windows of Blep from overlapping.
    double dt = std::min(hz / rate, 0.5);
    double v = 2.0 * phase - 1.0 - Blep(phase, dt);
    Advance(phase, dt);
    return float(v);
}

float Osc::Pulse(double hz, double rate, double width) {
    double dt = std::min(hz / rate, 0.5);
    double v = phase < width ? 1.0 : -1.0;
    v += Blep(phase, dt);
    // The falling edge lies at `width`, so the phase is shifted to put that edge at 0 and wrapped
    // before Blep sees it.
    double t = phase - width;
    t -= std::floor(t);
    v -= Blep(t, dt);
    Advance(phase, dt);
    return float(v);
}

float Osc::Triangle(double hz, double rate) {
    double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    Advance(phase, hz / rate);
    return float(v);
}

void Filter::Run(float in, double cutoff, double q, double rate) {
    // The tangent below grows without bound towards half the rate; at 0.45 of the rate it is still
    // only about 6.3.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    float g = float(std::tan(kPi * cutoff / rate));
    float k = float(1.0 / q);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = in - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    low = v2;
    band = v1;
    high = in - k * v1 - v2;
}

float Decay(double t, double tau) {
    return float(std::exp(-t / tau));
}

float Envelope(double t, double attack, double decay, double sustain) {
    // With an attack of zero this test fails at t = 0, so nothing is divided by zero and the level
    // starts at 1.
    if (t < attack) return float(t / attack);
    return float(sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay));
}

void CrossfadeLoop(Wave& wave, size_t loopStart, size_t fade) {
    size_t end = wave.size();
    // The limits keep the source from starting before the wave and the fade from reaching back
    // past loopStart, which must not exceed the wave's size. With 1000 samples, loopStart 400 and
    // fade 100, samples 900-999 blend into 300-399, the run that leads up to 400.
    fade = std::min({fade, loopStart, end - loopStart});
    for (size_t i = 0; i < fade; ++i) {
        float a = float(i) / float(fade);
        size_t at = end - fade + i;
        wave[at] = wave[at] * (1.0f - a) + wave[loopStart - fade + i] * a;
    }
}

Sample MakeSample(const std::string& name, const Wave& wave, size_t length, float peak,
                  size_t loopStart, size_t loopLength) {
    if (length % 2 || length > kMaxSampleBytes || loopStart % 2 || loopLength % 2 ||
        loopStart + loopLength > length)
        SongFault("sample " + name + ": bad length or loop");
    // No sample may carry a constant offset: a looped one would add it to the whole mix
    // for as long as its note sounds (a pulse wave of uneven width has one). A looped wave
    // loses the mean of its loop; a one-shot goes through a gentle DC-blocking filter.
    Wave centred = wave;
    // A loop that reaches past the rendered wave has no full mean to take, so it gets the filter
    // instead.
    if (loopLength && loopStart + loopLength <= centred.size()) {
        double sum = 0;
        for (size_t i = loopStart; i < loopStart + loopLength; ++i) sum += centred[i];
        const float mean = float(sum / double(loopLength));
        for (float& v : centred) v -= mean;
    } else {
        float previousIn = 0, previousOut = 0;
        for (float& v : centred) {
            const float out = v - previousIn + 0.995f * previousOut;
            previousIn = v;
            previousOut = out;
            v = out;
        }
    }
    // The tiny floor avoids dividing by zero for a silent wave. The peak is measured after
    // centring, which changes it.
    float top = 1e-9f;
    for (float v : centred) top = std::max(top, std::fabs(v));
    Sample s;
    s.name = name;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    s.data.assign(length, 0);
    size_t fade = loopLength ? 0 : std::min<size_t>(64, length / 4);
    // A longer wave is cut at the slot's end; a shorter one leaves zeros behind it.
    for (size_t i = 0; i < length && i < centred.size(); ++i) {
        float v = centred[i] / top * peak;
        if (!loopLength) {
            if (i < 2) v = 0;  // one-shot samples begin with two zero bytes
            if (i + fade >= length) v *= float(length - i - 1) / float(fade);
        }
        s.data[i] = int8_t(std::lround(std::clamp(v * 127.0f, -127.0f, 127.0f)));
    }
    return s;
}

}  // namespace music
