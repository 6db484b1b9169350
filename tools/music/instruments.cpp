// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The instruments: each renders a wave at its base note's rate and makes a sample slot.
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "synth.h"

namespace music {

size_t LengthOf(int baseNote, double seconds) {
    return size_t(seconds * NoteRate(baseNote)) & ~size_t(1);
}

// Rounds down to even as LengthOf does: a third of 1000 gives 333, then 332. With an even length
// the remainder is even too, which SynthVoice relies on for its loop.
static size_t EvenPart(size_t length, double part) {
    return size_t(double(length) * part) & ~size_t(1);
}

// Each chord note gets `voices` detuned saw and pulse copies but a single sub and sine. The sum
// passes through the filter, the drive and the envelope in that order. The oscillators and the
// filter live outside the sample loop because they carry their state from one sample to the next.
Sample SynthVoice(const std::string& name, const Tone& tone, const Patch& patch, size_t length) {
    const double rate = NoteRate(tone.baseNote);
    const int oscCount = int(patch.chord.size()) * patch.voices;
    std::vector<Osc> saws(oscCount), pulses(oscCount), subs(patch.chord.size()),
        sines(patch.chord.size());
    // Start the copies at spread phases so the chorus does not begin with one big spike.
    for (int i = 0; i < oscCount; ++i) {
        // Saw copies 0 to 3 start at 0, 0.37, 0.74 and 0.11; the pulses step by 0.61, so from copy
        // 1 on they do not line up with their saws.
        saws[i].phase = std::fmod(0.37 * i, 1.0);
        pulses[i].phase = std::fmod(0.61 * i, 1.0);
    }
    Filter filter;
    Wave wave(length);
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        // In semitones, as it is added to the MIDI note: the voice starts `scoop` below pitch, and
        // after 0.04 s about 37% of that is left.
        double bend = -patch.scoop * std::exp(-t / 0.04);
        if (patch.vibratoDepth > 0 && t > patch.vibratoDelay) {
            // Vibrato grows over 0.3 s from its delay, so the pitch does not jump: with a delay of
            // 0.5 it has half its depth at 0.65 s.
            double fadeIn = std::min(1.0, (t - patch.vibratoDelay) / 0.3);
            bend += patch.vibratoDepth * fadeIn * std::sin(2 * kPi * patch.vibratoHz * t);
        }
        float v = 0;
        for (size_t c = 0; c < patch.chord.size(); ++c) {
            double base = Hz(tone.midi + patch.chord[c] + bend);
            for (int k = 0; k < patch.voices; ++k) {
                // Runs from -0.5 to 0.5, so `detune` is the whole width in cents between the outer
                // copies: three voices at 12 play at -6, 0 and +6. A single voice stays on pitch
                // and avoids a division by zero.
                double spread = patch.voices > 1 ? (double(k) / (patch.voices - 1) - 0.5) : 0;
                double hz = base * std::pow(2.0, spread * patch.detune / 1200.0);
                int i = int(c) * patch.voices + k;
                if (patch.saw) v += float(patch.saw) * saws[i].Saw(hz, rate);
                if (patch.pulse) v += float(patch.pulse) * pulses[i].Pulse(hz, rate, patch.width);
            }
            // The sign of a saw at half the frequency makes a square wave one octave down.
            if (patch.sub) v += float(patch.sub) * (subs[c].Saw(base / 2, rate) > 0 ? 1.f : -1.f);
            // Scaled by `voices` so that the one sine keeps its balance against the summed copies.
            if (patch.sine) v += float(patch.sine) * patch.voices * sines[c].Sine(base, rate);
        }
        // Falls from cutoff + envCutoff towards cutoff. `cutoffTau` must not be zero, even when
        // envCutoff is: the first sample would divide 0 by 0.
        double cutoff = patch.cutoff + patch.envCutoff * std::exp(-t / patch.cutoffTau);
        filter.Run(v, cutoff, patch.q, rate);
        float out = filter.low;
        if (patch.drive > 0) out = float(std::tanh(out * (1 + patch.drive)));
        out *= Envelope(t, patch.attack, patch.decayTau, patch.sustain);
        wave[n] = out;
    }
    if (!patch.loop) {
        // A one-shot voice fades over its last tenth, so it does not end in a click: of 1000
        // samples, number 900 keeps full level and number 999 has 1/100.
        size_t release = std::max<size_t>(length / 10, 1);
        for (size_t n = length - release; n < length; ++n)
            wave[n] *= float(length - n) / float(release);
        return MakeSample(name, wave, length);
    }
    // A looped voice gets no fade, which would be heard at every repeat. With 1000 samples and
    // loopFrom 0.4 the loop is 600 long from 400, and CrossfadeLoop is given 300.
    size_t loopStart = EvenPart(length, patch.loopFrom);
    size_t loopLength = length - loopStart;
    CrossfadeLoop(wave, loopStart, loopLength / 2);
    return MakeSample(name, wave, length, 0.98f, loopStart, loopLength);
}

Sample Bell(const std::string& name, const Tone& tone, size_t length) {
    // The partials of a struck bell, the upper ones ringing bright at the strike and dying
    // first.
    static const double kRatios[] = {1.0, 2.0, 2.76, 4.07, 5.43, 0.5, 6.8};
    static const double kLevels[] = {1.0, 0.55, 0.4, 0.3, 0.2, 0.25, 0.12};
    static const double kTaus[] = {1.0, 0.6, 0.35, 0.22, 0.14, 1.2, 0.08};
    constexpr int kPartials = 7;
    const double rate = NoteRate(tone.baseNote);
    const double seconds = double(length) / rate;
    Wave wave(length);
    Osc osc[kPartials];
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        float v = 0;
        for (int p = 0; p < kPartials; ++p) {
            double hz = Hz(tone.midi) * kRatios[p];
            // Partials near or above half the sample rate would fold back as false pitches. At a
            // rate of 10000 the limit is 4500 Hz, so a 1000 Hz bell drops the ratios 5.43 and 6.8.
            if (hz > rate * 0.45) continue;
            // The decay times scale with the sample's length: in a 2 s bell the fundamental gets
            // 0.5 s and the highest partial 0.04 s.
            v += float(kLevels[p]) * osc[p].Sine(hz, rate) * Decay(t, kTaus[p] * seconds / 4);
        }
        wave[n] = v * std::min(1.0f, float(t / 0.002));
    }
    return MakeSample(name, wave, length);
}

Sample Kick(const std::string& name, int baseNote, double seconds, double startHz, double endHz,
            double tau) {
    const double rate = NoteRate(baseNote);
    size_t length = LengthOf(baseNote, seconds);
    Wave wave(length);
    Osc osc;
    Noise noise;
    Filter click;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        // The pitch drop makes the thump: from 150 to 50 Hz it has reached about 87 Hz after 0.035
        // s.
        double hz = endHz + (startHz - endHz) * std::exp(-t / 0.035);
        float body = osc.Sine(hz, rate) * Decay(t, tau);
        click.Run(noise.Next(), 3000, 0.7, rate);
        float v = body + 0.5f * click.low * Decay(t, 0.004);
        // tanh rounds off the peaks and keeps the sum of body and click within -1 to 1.
        wave[n] = float(std::tanh(1.6 * v));
    }
    return MakeSample(name, wave, length);
}

// `tau` shapes only the noise; the drum's tone has its own fixed, short decay and starts 30%
// sharp, 260 Hz for a toneHz of 200.
Sample Snare(const std::string& name, int baseNote, double seconds, double toneHz, double tau) {
    const double rate = NoteRate(baseNote);
    size_t length = LengthOf(baseNote, seconds);
    Wave wave(length);
    Osc a, b;
    Noise noise;
    Filter hp, lp;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        float tone = (0.6f * a.Sine(toneHz * (1 + 0.3 * std::exp(-t / 0.01)), rate) +
                      0.35f * b.Sine(toneHz * 1.83, rate)) *
                     Decay(t, 0.045);
        // The two filters in series leave roughly 1200 to 7000 Hz; the high-pass must run first,
        // as the low-pass reads its output.
        hp.Run(noise.Next(), 1200, 0.7, rate);
        lp.Run(hp.high, 7000, 0.7, rate);
        float snap = lp.low * Decay(t, tau);
        wave[n] = float(std::tanh(1.3 * (tone + 1.1f * snap)));
    }
    return MakeSample(name, wave, length);
}

// Six square waves at unrelated pitches: the metallic core of hats and cymbals.
static float Metal(Osc* osc, double rate) {
    static const double kHz[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    float v = 0;
    // The pitches are fixed in Hz, about 349 to 1360 after the factor 1.7, so the base note does
    // not transpose them.
    for (int i = 0; i < 6; ++i) v += osc[i].Pulse(kHz[i] * 1.7, rate, 0.5);
    return v / 6;
}

Sample HiHat(const std::string& name, int baseNote, double seconds, double tau) {
    const double rate = NoteRate(baseNote);
    size_t length = LengthOf(baseNote, seconds);
    Wave wave(length);
    Osc osc[6];
    Noise noise;
    Filter hp, bp;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        float v = 0.6f * Metal(osc, rate) + 0.5f * noise.Next();
        bp.Run(v, 9500, 1.2, rate);
        hp.Run(bp.band, 6500, 0.7, rate);
        // The 0.5 ms ramp starts the wave from zero without blunting the attack.
        wave[n] = hp.high * Decay(t, tau) * std::min(1.0f, float(t / 0.0005));
    }
    return MakeSample(name, wave, length);
}

Sample Cymbal(const std::string& name, int baseNote, size_t length) {
    const double rate = NoteRate(baseNote);
    const double seconds = double(length) / rate;
    Wave wave(length);
    Osc osc[6];
    Noise noise;
    Filter hp, lp;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        float v = 0.5f * Metal(osc, rate) + 0.7f * noise.Next();
        hp.Run(v, 3500, 0.7, rate);
        // The cymbal darkens as it rings: the cutoff slides from 11000 Hz down to 6000 at the end
        // of the sample.
        lp.Run(hp.high, 11000 - 5000 * std::min(1.0, t / seconds), 0.7, rate);
        // A quick strike over a long wash; only the wash stretches with the length.
        float env = 0.3f * Decay(t, 0.05) + 0.7f * Decay(t, seconds / 4.5);
        wave[n] = lp.low * env * std::min(1.0f, float(t / 0.001));
    }
    return MakeSample(name, wave, length);
}

Sample Impact(const std::string& name, int baseNote, size_t length) {
    const double rate = NoteRate(baseNote);
    const double seconds = double(length) / rate;
    Wave wave(length);
    Osc boom, body;
    Noise noise;
    Filter burst, rumble;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        // The boom sinks from 102 Hz towards 32, and the second oscillator follows it at about
        // twice the pitch.
        double hz = 32 + 70 * std::exp(-t / 0.12);
        float low = boom.Sine(hz, rate) * Decay(t, 0.9) +
                    0.4f * body.Sine(hz * 2.02, rate) * Decay(t, 0.25);
        // Drawn once a sample, so that the burst and the rumble filter the same noise.
        float white = noise.Next();
        burst.Run(white, 1800 * std::exp(-t / 0.3) + 200, 0.8, rate);
        rumble.Run(white, 420, 1.5, rate);
        float tail = 1.6f * rumble.band * Decay(t, seconds / 3.5);
        wave[n] = float(std::tanh(1.4 * (low + 0.8f * burst.low * Decay(t, 0.18) + tail)));
    }
    return MakeSample(name, wave, length);
}

Sample Riser(const std::string& name, int baseNote, size_t length) {
    const double rate = NoteRate(baseNote);
    Wave wave(length);
    Noise noise;
    Filter band;
    for (size_t n = 0; n < length; ++n) {
        double x = double(n) / double(length);
        // Driven by the position, not by time, so that any length makes the whole sweep: 300 Hz at
        // the start, 1500 halfway, 7500 at the end.
        band.Run(noise.Next(), 300 * std::pow(25.0, x), 2.5, rate);
        // The level swells with the square, a quarter at halfway, and the last fortieth ramps down
        // towards zero to avoid a click.
        wave[n] = band.band * float(x * x) * std::min(1.0f, float((1 - x) * 40));
    }
    return MakeSample(name, wave, length);
}

Sample Timpani(const std::string& name, const Tone& tone, double seconds) {
    const double rate = NoteRate(tone.baseNote);
    size_t length = LengthOf(tone.baseNote, seconds);
    Wave wave(length);
    Osc p1, p2, p3;
    Noise noise;
    Filter thud;
    for (size_t n = 0; n < length; ++n) {
        double t = double(n) / rate;
        // The stroke starts 4% sharp and settles, 104 Hz to 100; the two upper partials follow the
        // same bend.
        double hz = Hz(tone.midi) * (1 + 0.04 * std::exp(-t / 0.05));
        float v = p1.Sine(hz, rate) * Decay(t, seconds / 3) +
                  0.5f * p2.Sine(hz * 1.5, rate) * Decay(t, seconds / 6) +
                  0.3f * p3.Sine(hz * 1.98, rate) * Decay(t, seconds / 8);
        thud.Run(noise.Next(), 600, 0.7, rate);
        v += 0.6f * thud.low * Decay(t, 0.03);
        wave[n] = v;
    }
    return MakeSample(name, wave, length);
}

}  // namespace music
