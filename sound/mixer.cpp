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

#include "platform/machine/audio.h"
#include "platform/pc.h"
#include "sound/gain.h"
#include "sound/kiterrors.h"
#include "sound/modules.h"

namespace {

// A one-shot as it plays at one step: the filter's output for each of its frames, before
// any gain. The same sample at the same rate always gives the same values, so the button
// beep is filtered once, not at every beep.
struct Rendering {
    int32_t* values = nullptr;  // `frames` values; nullptr: none made
    uint64_t step = 0;
    uint32_t frames = 0;
    bool narrow = false;  // every value fits 16 bits
};

struct Instrument {
    int8_t* data = nullptr;  // signed, length bytes; nullptr for a free handle
    uint32_t length = 0;
    uint32_t loopStart = 0, loopEnd = 0;  // loopEnd > loopStart when it loops
    uint8_t volume = 0;                   // 0..64
    Rendering rendering;                  // at the step it last played at
};

struct Channel {
    uint16_t instrument = 0;  // 0: none
    bool playing = false;
    uint64_t position = 0;            // in samples, 32 bits of fraction
    uint64_t step = 0;                // samples per output frame, 32 bits of fraction
    int16_t panning = 0;              // -64 left .. 0 centre .. 64 right
    const int16_t* kernel = nullptr;  // the resampling kernel for `step`
    // Playing from the instrument's rendering (made at this channel's step), whose frame
    // `frame` comes next; else through the filter, frame by frame. Both give the same
    // values, so a channel may leave the rendering at any frame.
    bool rendered = false;
    uint32_t frame = 0;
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
    uint32_t renderedFrames = 0;  // of all the instruments' renderings together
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

// The instruments' renderings together keep at most this many frames (4 MB): a one-shot
// that would take more than is left plays through the filter each time.
constexpr uint32_t kRenderedFramesBudget = 1u << 20;

// 8-bit samples up to 16 bits (times 256) from a sum of taps in 1/16384.
inline int32_t Widen(int32_t sum) {
    return sum >> (kKernelShift - 8);
}

// `n` values added at their gains: both sides, or the mean of the two in mono. Values that
// all fit 16 bits (`narrow`) go through the vector path at gains of at most unity.
void AddValues(int32_t* mix, const int32_t* values, int n, int channels, int32_t left,
               int32_t right, int32_t both, [[maybe_unused]] bool narrow) {
    int k = 0;
    if (channels == 2) {
#if defined(__SSE2__)
        if (narrow && GainFitsVector(left) && GainFitsVector(right)) {
            const VectorGain gain = MakeVectorGain(left, right);
            for (; k + 4 <= n; k += 4) {
                // Four values, each twice: a frame's left and right.
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k));
                const __m128i packed = _mm_packs_epi32(four, four);
                AddWidened(mix + 2 * k, Scaled(_mm_unpacklo_epi16(packed, packed), gain));
            }
        }
#endif
        for (; k < n; ++k) {
            mix[2 * k] += int32_t((int64_t(values[k]) * left) >> 16);
            mix[2 * k + 1] += int32_t((int64_t(values[k]) * right) >> 16);
        }
    } else {
#if defined(__SSE2__)
        if (narrow && GainFitsVector(both)) {
            const VectorGain gain = MakeVectorGain(both, both);
            for (; k + 8 <= n; k += 8) {
                const __m128i* at = reinterpret_cast<const __m128i*>(values + k);
                const __m128i packed =
                    _mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
                AddWidened(mix + k, Scaled(packed, gain));
            }
        }
#endif
        for (; k < n; ++k) mix[k] += int32_t((int64_t(values[k]) * both) >> 16);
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

// The filter's output for `n` frames whose taps all fall inside the sample, from
// `position` on.
void FilterInside(const int8_t* data, const int16_t* kernel, uint64_t& position, uint64_t step,
                  int n, int32_t* values) {
    uint64_t p = position;
    for (int k = 0; k < n; ++k) {
        const int8_t* at = data + (int64_t(p >> 32) - (kTaps / 2 - 1));
        values[k] = Widen(Taps(at, kernel + ((p >> 24) & (kPhases - 1)) * kTaps));
        p += step;
    }
    position = p;
}

// The filter's output for the channel's next `n` frames at most, into `values`, and its
// position moved on; fewer when a one-shot ends first, which stops the channel. Returns
// the number of frames made.
int Filter(Channel& channel, const Instrument& instrument, int n, int32_t* values) {
    const bool loops = instrument.loopEnd > instrument.loopStart;
    const uint64_t end = uint64_t(loops ? instrument.loopEnd : instrument.length) << 32;
    const uint64_t loopLength = uint64_t(instrument.loopEnd - instrument.loopStart) << 32;
    const int16_t* kernel = channel.kernel;
    const int64_t last = int64_t(end >> 32);
    // While every tap falls inside the sample (its end below `inside`) a run of frames
    // needs no check at all; only the frames near the start, the end and a loop's seam
    // look up their samples one by one.
    const uint64_t inside = last > kTaps / 2 ? uint64_t(last - kTaps / 2) << 32 : 0;
    int f = 0;
    while (f < n) {
        if (channel.position >= end) {
            if (!loops) {
                channel.playing = false;
                break;
            }
            channel.position -= loopLength * ((channel.position - end) / loopLength + 1);
        }
        const int64_t first = int64_t(channel.position >> 32) - (kTaps / 2 - 1);
        if (first >= 0 && channel.position < inside) {
            const uint64_t reach = (inside - channel.position + channel.step - 1) / channel.step;
            const int run = int(std::min<uint64_t>(uint64_t(n - f), reach));
            FilterInside(instrument.data, kernel, channel.position, channel.step, run, values + f);
            f += run;
            continue;
        }
        const int16_t* taps = kernel + ((channel.position >> 24) & (kPhases - 1)) * kTaps;
        int32_t sum = 0;
        for (int t = 0; t < kTaps; ++t) sum += SampleAt(instrument, loops, first + t) * taps[t];
        values[f++] = Widen(sum);
        channel.position += channel.step;
    }
    return f;
}

// The rendering of a one-shot at `step` with `kernel` in place of the one it has, made on
// the program's thread; none (values nullptr) for a loop, a sample too long for the room
// left, or no memory for it.
Rendering Render(const Instrument& instrument, uint64_t step, const int16_t* kernel) {
    if (instrument.loopEnd > instrument.loopStart || instrument.length == 0) return {};
    // The frames a one-shot plays: those whose position lies before its end.
    const uint64_t frames = ((uint64_t(instrument.length) << 32) + step - 1) / step;
    const uint32_t room =
        kRenderedFramesBudget - mixer.renderedFrames + instrument.rendering.frames;
    if (frames > room) return {};
    int32_t* values = new (std::nothrow) int32_t[frames];
    if (!values) return {};
    Channel channel;
    channel.playing = true;
    channel.step = step;
    channel.kernel = kernel;
    const int made = Filter(channel, instrument, int(frames), values);
    bool narrow = true;
    for (int k = 0; k < made; ++k) narrow = narrow && values[k] >= -32768 && values[k] <= 32767;
    return {values, step, uint32_t(made), narrow};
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
        pc::AudioOpen({mixRate, channels, bits}, MixerRender, MixerRenderStream);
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
    for (Channel& channel : mixer.channels_) channel = Channel{};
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
    target.rendered = false;
    return kKitOk;
}

int MixerPlaySound(uint16_t channel, uint32_t rate) {
    if (mixer.open == 0) return kKitChannelsNotOpen;
    if (channel >= mixer.open) return kKitInvalidChannel;
    Channel& target = mixer.channels_[channel];
    if (target.instrument == 0) return kKitInvalidHandle;
    if (rate == 0 || rate > 1000000) return kKitInvalidArguments;
    const uint64_t step = (uint64_t(rate) << 32) / uint64_t(mixer.rate);
    // The kernel and the rendering are made here, outside the lock, when they are new.
    const int16_t* kernel = KernelFor(step);
    Instrument& instrument = mixer.instruments[target.instrument];
    const Rendering made = instrument.rendering.values && instrument.rendering.step == step
                               ? Rendering{}
                               : Render(instrument, step, kernel);
    int32_t* dropped = nullptr;
    {
        pc::AudioLockGuard lock;
        if (made.values) {
            // Channels still playing the rendering it replaces go on through the filter.
            for (Channel& other : mixer.channels_) {
                if (other.instrument == target.instrument) other.rendered = false;
            }
            dropped = instrument.rendering.values;
            mixer.renderedFrames += made.frames - instrument.rendering.frames;
            instrument.rendering = made;
        }
        // A sample still sounding on the channel is cut off by the new one.
        target.position = 0;
        target.step = step;
        target.kernel = kernel;
        target.playing = true;
        target.rendered = instrument.rendering.values && instrument.rendering.step == step;
        target.frame = 0;
    }
    delete[] dropped;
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
        Instrument{data, length, loop ? loopStart : 0u, loop ? loopEnd : 0u, volume, {}};
    *handle = free;
    return kKitOk;
}

int MixerRemoveInstrument(uint16_t handle) {
    if (handle == 0 || handle > kMaxInstruments || !mixer.instruments[handle].data)
        return kKitInvalidHandle;
    Instrument removed;
    {
        pc::AudioLockGuard lock;
        for (Channel& channel : mixer.channels_) {
            if (channel.instrument == handle) channel = Channel{.panning = channel.panning};
        }
        removed = mixer.instruments[handle];
        mixer.instruments[handle] = Instrument{};
        mixer.renderedFrames -= removed.rendering.frames;
    }
    delete[] removed.data;
    delete[] removed.rendering.values;
    return kKitOk;
}

void MixerReset() {
    std::vector<Instrument> freed;
    freed.reserve(kMaxInstruments);  // so that nothing is allocated under the lock
    {
        pc::AudioLockGuard lock;
        for (Channel& channel : mixer.channels_) channel = Channel{};
        for (Instrument& instrument : mixer.instruments) {
            if (instrument.data) freed.push_back(instrument);
            instrument = Instrument{};
        }
        mixer.open = 0;
        mixer.renderedFrames = 0;
        mixer.masterVolume = 64;
        mixer.amplification = 100;
    }
    // Freed outside the lock, which the audio thread waits for.
    for (const Instrument& instrument : freed) {
        delete[] instrument.data;
        delete[] instrument.rendering.values;
    }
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
        for (int f = 0; f < frames && channel.playing;) {
            int32_t* to = &mix[std::size_t(f) * std::size_t(channels)];
            if (channel.rendered) {
                const Rendering& rendering = instrument.rendering;
                const int n =
                    int(std::min<uint32_t>(uint32_t(frames - f), rendering.frames - channel.frame));
                AddValues(to, rendering.values + channel.frame, n, channels, left, right, both,
                          rendering.narrow);
                channel.frame += uint32_t(n);
                channel.position += uint64_t(n) * channel.step;
                if (channel.frame >= rendering.frames) channel.playing = false;
                f += n;
            } else {
                // Through the filter, a piece at a time into values of its own.
                constexpr int kPiece = 256;
                int32_t values[kPiece];
                const int n = Filter(channel, instrument, std::min(frames - f, kPiece), values);
                AddValues(to, values, n, channels, left, right, both, false);
                f += n;
            }
        }
    }
    ModulesRender(mix, frames, channels, master);
}

bool MixerRenderStream(uint8_t* samples, int frames, int channels) {
    for (int c = 0; c < mixer.open; ++c) {
        if (mixer.channels_[c].playing) return false;
    }
    return ModulesRenderStream(samples, frames, channels, MasterGain());
}
