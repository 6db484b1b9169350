// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's software mixer: instruments (8-bit samples the device keeps its own copy of),
// the sample channels, master volume and amplification, and the mix that the audio output
// pulls. Samples are mixed here, not by the module library, so that a sample plays at its
// exact rate and also while no song plays.
//
// Owns: the instrument table, the channels and the output's format. Everything the mix
// reads is changed under the output's lock.
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/pc.h"
#include "sound/kiterrors.h"
#include "sound/modules.h"

namespace {

struct Instrument {
    int8_t* data;  // signed, length bytes; nullptr for a free handle
    uint32_t length;
    uint32_t loopStart, loopEnd;  // loopEnd > loopStart when it loops
    uint8_t volume;               // 0..64
};

struct Channel {
    uint16_t instrument;  // 0: none
    bool playing;
    uint64_t position;                // in samples, 32 bits of fraction
    uint64_t step;                    // samples per output frame, 32 bits of fraction
    int16_t panning;                  // -64 left .. 0 centre .. 64 right
    const int16_t* kernel = nullptr;  // the resampling kernel for `step`
};

struct MixerState {
    bool running;
    bool audible;
    int rate;
    int channels;  // of the output: 1 or 2
    uint16_t open;
    uint8_t masterVolume;                         // 0..64
    uint16_t amplification;                       // percent
    Instrument instruments[kMaxInstruments + 1];  // handle 0 is never given
    Channel channels_[kMaxChannels];
};
MixerState mixer = {false, false, 0, 2, 0, 64, 100, {}, {}};

// Resampling through a windowed sinc: a sample of 9000 Hz played at 44100 Hz keeps no
// images of itself above its own band (a straight line between samples leaves them about
// 30 dB down, a metallic ring on the button beep). 16 taps at 256 phases, each phase
// summing to exactly one, in 1/16384.
constexpr int kTaps = 16;
constexpr int kPhases = 256;
constexpr int kKernelShift = 14;

// The kernel for a step of `step` samples an output frame: the band ends at 0.9 of the
// sample's Nyquist frequency, or of the output's when the sample is faster than it. Kernels
// are kept by their cutoff in 1/256 (1 to 230) and never change once made; they are made on
// the program's thread (the usual one before the output starts, another when a sample first
// plays at a step that needs it), so that the mix on the audio thread only reads them.
constexpr int kCutoffSteps = 231;
std::vector<int16_t> kernels[kCutoffSteps];  // kPhases * kTaps each

int CutoffKey(uint64_t step) {
    const double ratio = double(step) / 4294967296.0;
    const double cutoff = 0.9 / std::max(1.0, ratio);
    // A sample far faster than the output still keeps a band above nothing.
    return std::clamp(int(std::lround(cutoff * 256)), 1, kCutoffSteps - 1);
}

const int16_t* KernelFor(uint64_t step) {
    const int key = CutoffKey(step);
    std::vector<int16_t>& kernel = kernels[key];
    if (!kernel.empty()) return kernel.data();
    kernel.resize(kPhases * kTaps);
    const double fc = key / 256.0;
    for (int p = 0; p < kPhases; ++p) {
        double taps[kTaps], sum = 0;
        for (int t = 0; t < kTaps; ++t) {
            const double d = (t - (kTaps / 2 - 1)) - double(p) / kPhases;
            const double x = M_PI * fc * d;
            const double sinc = d == 0 ? 1.0 : std::sin(x) / x;
            const double w = d / (kTaps / 2);  // Blackman window over -1 .. 1
            const double window =
                std::fabs(w) >= 1 ? 0
                                  : 0.42 + 0.5 * std::cos(M_PI * w) + 0.08 * std::cos(2 * M_PI * w);
            taps[t] = sinc * window;
            sum += taps[t];
        }
        int total = 0;
        for (int t = 0; t < kTaps; ++t) {
            const int v = int(std::lround(taps[t] / sum * (1 << kKernelShift)));
            kernel[std::size_t(p * kTaps + t)] = int16_t(v);
            total += v;
        }
        kernel[std::size_t(p * kTaps + kTaps / 2 - 1)] += int16_t((1 << kKernelShift) - total);
    }
    return kernel.data();
}

// Sample k of the instrument as the channel plays it: silence before the start and after a
// one-shot's end, the loop again after a loop's end.
inline int32_t SampleAt(const Instrument& instrument, bool loops, int64_t k) {
    if (k < 0) return 0;
    const int64_t end = loops ? instrument.loopEnd : instrument.length;
    if (k < end) return instrument.data[k];
    if (!loops) return 0;
    const int64_t loopLength = instrument.loopEnd - instrument.loopStart;
    return instrument.data[instrument.loopStart + (k - end) % loopLength];
}

// 8-bit samples up to 16 bits (times 256) from a sum of taps in 1/16384.
inline int32_t Widen(int32_t sum) {
    return sum >> (kKernelShift - 8);
}

// One frame's value added at its gains: both sides, or the mean of the two in mono.
inline void Add(int32_t* mix, int f, int channels, int32_t value, int32_t left, int32_t right,
                int32_t both) {
    if (channels == 2) {
        mix[2 * f] += int32_t((int64_t(value) * left) >> 16);
        mix[2 * f + 1] += int32_t((int64_t(value) * right) >> 16);
    } else {
        mix[f] += int32_t((int64_t(value) * both) >> 16);
    }
}

// The sum of the taps over 16 samples. Kept a loop (not unrolled into 16 scalar
// multiplications first), the compiler makes it a few vector multiply-adds.
inline int32_t Taps(const int8_t* at, const int16_t* taps) {
    int32_t sum = 0;
#pragma GCC unroll 1
    for (int t = 0; t < kTaps; ++t) sum += at[t] * taps[t];
    return sum;
}

// `n` frames whose taps all fall inside the sample, from `position` on; `left` and `right`
// are the gains of the two sides (in mono, `left` that of the mean).
template <int Channels>
void MixInside(const int8_t* data, const int16_t* kernel, uint64_t& position, uint64_t step, int n,
               int32_t left, int32_t right, int32_t* to) {
    uint64_t p = position;
    for (int k = 0; k < n; ++k) {
        const int8_t* at = data + (int64_t(p >> 32) - (kTaps / 2 - 1));
        const int32_t value = Widen(Taps(at, kernel + ((p >> 24) & (kPhases - 1)) * kTaps));
        Add(to, k, Channels, value, left, right, left);
        p += step;
    }
    position = p;
}

// Gain of the whole mix in 1/65536: master volume out of 64, amplification in percent.
int32_t MasterGain() {
    return int32_t(int64_t(mixer.masterVolume) * mixer.amplification * 65536 / (64 * 100));
}

}  // namespace

int MixerStart(uint16_t mixRate, int channels, int bits, bool audible) {
    if (mixRate == 0) return kKitInvalidArguments;
    if (mixer.running) MixerStop();
    mixer.rate = mixRate;
    mixer.channels = channels;
    mixer.audible = audible;
    mixer.running = true;
    // The kernel of every sample no faster than the output, ready before the output starts.
    KernelFor(1ull << 32);
    if (audible) {
        // No audio device on the host is no failure: the game plays on, silent.
        pc::AudioOpen({mixRate, channels, bits}, MixerRender);
    }
    return kKitOk;
}

int MixerStop() {
    if (!mixer.running) return kKitOk;
    if (mixer.audible) pc::AudioClose();
    mixer.running = false;
    mixer.audible = false;
    return kKitOk;
}

bool MixerRunning() {
    return mixer.running;
}
int MixerRate() {
    return mixer.rate;
}
uint16_t MixerChannelsOpen() {
    return mixer.open;
}

int MixerOpenChannels(uint16_t count) {
    if (!mixer.running) return kKitChannelsNotOpen;
    if (count == 0 || count > kMaxChannels) return kKitInvalidArguments;
    pc::AudioLockGuard lock;
    mixer.open = count;
    for (Channel& channel : mixer.channels_) channel = Channel{0, false, 0, 0, 0};
    return kKitOk;
}

int MixerSetMasterVolume(uint8_t volume) {
    if (volume > 64) return kKitInvalidArguments;
    pc::AudioLockGuard lock;
    mixer.masterVolume = volume;
    return kKitOk;
}

int MixerSetAmplification(uint16_t amplification) {
    if (amplification > 1000) return kKitInvalidArguments;
    pc::AudioLockGuard lock;
    mixer.amplification = amplification;
    return kKitOk;
}

int MixerSetInstrument(uint16_t channel, uint16_t handle) {
    if (mixer.open == 0) return kKitChannelsNotOpen;
    if (channel >= mixer.open) return kKitInvalidChannel;
    if (handle == 0 || handle > kMaxInstruments || !mixer.instruments[handle].data)
        return kKitInvalidHandle;
    pc::AudioLockGuard lock;
    Channel& target = mixer.channels_[channel];
    target.instrument = handle;
    target.playing = false;
    return kKitOk;
}

int MixerPlaySound(uint16_t channel, uint32_t rate) {
    if (mixer.open == 0) return kKitChannelsNotOpen;
    if (channel >= mixer.open) return kKitInvalidChannel;
    Channel& target = mixer.channels_[channel];
    if (target.instrument == 0) return kKitInvalidHandle;
    if (rate == 0 || rate > 1000000) return kKitInvalidArguments;
    const uint64_t step = (uint64_t(rate) << 32) / uint64_t(mixer.rate);
    const int16_t* kernel = KernelFor(step);  // made here, outside the lock, if it is new
    {
        pc::AudioLockGuard lock;
        // A sample still sounding on the channel is cut off by the new one.
        target.position = 0;
        target.step = step;
        target.kernel = kernel;
        target.playing = true;
    }
    pc::Trace("sample " + std::to_string(channel) + " " + std::to_string(rate));
    return kKitOk;
}

int MixerSetPanning(uint16_t channel, int16_t panning) {
    if (mixer.open == 0) return kKitChannelsNotOpen;
    if (channel >= mixer.open) return kKitInvalidChannel;
    if (panning < -64 || panning > 64) return kKitInvalidArguments;
    pc::AudioLockGuard lock;
    mixer.channels_[channel].panning = panning;
    return kKitOk;
}

int MixerAddInstrument(const uint8_t* sample, int sampleType, uint16_t length, uint16_t loopStart,
                       uint16_t loopEnd, uint8_t volume, int loop, int copy, uint16_t* handle) {
    (void)copy;  // the device always keeps a copy of its own, converted to signed
    if (!handle || (!sample && length > 0) || volume > 64) return kKitInvalidArguments;
    // Type 1: 8-bit unsigned, 128 silence; type 0: 8-bit signed.
    if (sampleType != 0 && sampleType != 1) return kKitInvalidArguments;
    if (loop && (loopEnd > length || loopStart >= loopEnd)) return kKitInvalidArguments;
    uint16_t free = 0;
    for (uint16_t i = 1; i <= kMaxInstruments && free == 0; ++i) {
        if (!mixer.instruments[i].data) free = i;
    }
    if (free == 0) return kKitOutOfHandles;
    int8_t* data = new (std::nothrow) int8_t[std::size_t(length) + 1];
    if (!data) return kKitOutOfMemory;
    for (uint32_t i = 0; i < length; ++i) {
        data[i] = sampleType == 1 ? int8_t(int(sample[i]) - 128) : int8_t(sample[i]);
    }
    data[length] = 0;
    pc::AudioLockGuard lock;
    mixer.instruments[free] =
        Instrument{data, length, loop ? loopStart : 0u, loop ? loopEnd : 0u, volume};
    *handle = free;
    return kKitOk;
}

int MixerRemoveInstrument(uint16_t handle) {
    if (handle == 0 || handle > kMaxInstruments || !mixer.instruments[handle].data)
        return kKitInvalidHandle;
    int8_t* data = nullptr;
    {
        pc::AudioLockGuard lock;
        for (Channel& channel : mixer.channels_) {
            if (channel.instrument == handle) channel = Channel{0, false, 0, 0, channel.panning};
        }
        data = mixer.instruments[handle].data;
        mixer.instruments[handle] = Instrument{};
    }
    delete[] data;
    return kKitOk;
}

void MixerReset() {
    std::vector<int8_t*> freed;
    {
        pc::AudioLockGuard lock;
        for (Channel& channel : mixer.channels_) channel = Channel{0, false, 0, 0, 0};
        for (Instrument& instrument : mixer.instruments) {
            if (instrument.data) freed.push_back(instrument.data);
            instrument = Instrument{};
        }
        mixer.open = 0;
        mixer.masterVolume = 64;
        mixer.amplification = 100;
    }
    // Freed outside the lock, which the audio thread waits for.
    for (int8_t* data : freed) delete[] data;
}

void MixerRender(int32_t* mix, int frames, int channels) {
    const int32_t master = MasterGain();
    for (int c = 0; c < mixer.open; ++c) {
        Channel& channel = mixer.channels_[c];
        if (!channel.playing) continue;
        const Instrument& instrument = mixer.instruments[channel.instrument];
        if (!instrument.data || instrument.length == 0 || !channel.kernel) {
            channel.playing = false;
            continue;
        }
        // Gain in 1/65536 of a sample value times 256 (8 bits up to 16).
        const int64_t gain = int64_t(master) * instrument.volume / 64;
        const int32_t left = int32_t(gain * (channel.panning > 0 ? 64 - channel.panning : 64) / 64);
        const int32_t right =
            int32_t(gain * (channel.panning < 0 ? 64 + channel.panning : 64) / 64);
        const int32_t both = (left + right) / 2;
        const bool loops = instrument.loopEnd > instrument.loopStart;
        const uint64_t end = uint64_t(loops ? instrument.loopEnd : instrument.length) << 32;
        const uint64_t loopLength = uint64_t(instrument.loopEnd - instrument.loopStart) << 32;
        const int16_t* kernel = channel.kernel;
        const int64_t last = int64_t(end >> 32);
        // While every tap falls inside the sample (its end below `inside`) a run of frames
        // needs no check at all; only the frames near the start, the end and a loop's seam
        // look up their samples one by one.
        const uint64_t inside = last > kTaps / 2 ? uint64_t(last - kTaps / 2) << 32 : 0;
        for (int f = 0; f < frames;) {
            if (channel.position >= end) {
                if (!loops) {
                    channel.playing = false;
                    break;
                }
                channel.position -= loopLength * ((channel.position - end) / loopLength + 1);
            }
            const int64_t first = int64_t(channel.position >> 32) - (kTaps / 2 - 1);
            if (first >= 0 && channel.position < inside) {
                const uint64_t reach =
                    (inside - channel.position + channel.step - 1) / channel.step;
                const int n = int(std::min<uint64_t>(uint64_t(frames - f), reach));
                int32_t* to = &mix[std::size_t(f) * std::size_t(channels)];
                if (channels == 2) {
                    MixInside<2>(instrument.data, kernel, channel.position, channel.step, n, left,
                                 right, to);
                } else {
                    MixInside<1>(instrument.data, kernel, channel.position, channel.step, n, both,
                                 both, to);
                }
                f += n;
                continue;
            }
            const int16_t* taps = kernel + ((channel.position >> 24) & (kPhases - 1)) * kTaps;
            int32_t sum = 0;
            for (int t = 0; t < kTaps; ++t) sum += SampleAt(instrument, loops, first + t) * taps[t];
            Add(mix, f, channels, Widen(sum), left, right, both);
            channel.position += channel.step;
            ++f;
        }
    }
    ModulesRender(mix, frames, channels, master);
}
