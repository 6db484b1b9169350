// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two sound effects, raw 8-bit unsigned at 9000 Hz with 128 as silence: SND.1, the
// button beep of every correct key, and SND.2, the reactor alarm of the intro.
#include <algorithm>
#include <cmath>

#include "generator.h"
#include "synth.h"

using music::kPi;

static const double kEffectRate = 9000.0;

// Turns a wave in -1..1 into unsigned bytes that begin and end on silence, so the sound
// starts and stops without a click.
static Bytes ToUnsigned(const std::vector<double>& wave, double peak) {
    double top = 1e-9;
    for (double v : wave) top = std::max(top, std::fabs(v));
    Bytes out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        out[i] = uint8_t(std::clamp(128 + std::lround(wave[i] / top * peak * 127), 1L, 255L));
    out.front() = 128;
    out.back() = 128;
    return out;
}

// Fades the first `in` and the last `out` samples with half a cosine.
static void Fade(std::vector<double>& wave, size_t in, size_t out) {
    for (size_t i = 0; i < in && i < wave.size(); ++i)
        wave[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
    for (size_t i = 0; i < out && i < wave.size(); ++i)
        wave[wave.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
}

// A short round blip: a sine with a soft octave, dropping a little in pitch as it dies.
Bytes MakeBeepSample() {
    std::vector<double> wave(kDataFiles[kSnd1].size);
    double phase = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        double t = double(i) / kEffectRate;
        double hz = 1320.0 * (1.0 + 0.05 * std::exp(-t / 0.008));
        phase += hz / kEffectRate;
        double tone = std::sin(2 * kPi * phase) + 0.22 * std::sin(4 * kPi * phase);
        wave[i] = tone * std::exp(-t / 0.02);
    }
    Fade(wave, 18, 120);
    return ToUnsigned(wave, 0.55);  // under the songs: beep and song together stay below full scale
}

// The reactor alarm: a klaxon that rises and falls once. Its voice is a buzzing pulse wave
// with a second one a minor third above it, the pair swelling and ebbing in a slow tremolo.
// The waves are summed from their harmonics, each fading out over the last 800 Hz below the
// Nyquist limit, so the sweep neither aliases nor clicks as a harmonic drops out.
Bytes MakeIntroSample() {
    std::vector<double> wave(kDataFiles[kSnd2].size);
    const double seconds = double(wave.size()) / kEffectRate;
    constexpr double kWidth = 0.3;  // the pulse's duty: a reedy, nasal buzz
    constexpr double kLimit = 4200.0;
    double phase[2] = {0, 0};
    const double ratios[2] = {1.0, 1.189};  // the root and a minor third
    const double levels[2] = {1.0, 0.6};
    for (size_t i = 0; i < wave.size(); ++i) {
        double t = double(i) / kEffectRate;
        double sweep = std::sin(kPi * t / seconds);
        double hz = 330.0 + 330.0 * sweep * sweep * (3 - 2 * sweep);
        double v = 0;
        for (int voice = 0; voice < 2; ++voice) {
            const double f = hz * ratios[voice];
            phase[voice] += f / kEffectRate;
            phase[voice] -= std::floor(phase[voice]);
            for (int k = 1; k * f < kLimit; ++k) {
                double level = std::sin(kPi * k * kWidth) / k;
                level *= std::min(1.0, (kLimit - k * f) / 800.0);
                v += levels[voice] * level * std::sin(2 * kPi * k * phase[voice]);
            }
        }
        const double tremolo = 0.72 + 0.28 * std::sin(2 * kPi * 3.0 * t);
        wave[i] = v * tremolo * (0.8 + 0.2 * sweep);
    }
    Fade(wave, 360, 1800);
    return ToUnsigned(wave, 0.96);
}
