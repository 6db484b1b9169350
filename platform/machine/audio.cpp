// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The host's audio output: one stream that starts at the first sound (the kit's start or the
// first speaker tone) and lasts until the program ends. The kit's mixer is attached to it
// while the kit runs; the PC speaker is synthesized on top; the sum is saturated once and
// written in the stream's format (8-bit output is 8 bits). Where the stream goes is the
// backend's sink (audiosink.h): the sdl host's audio device pulls it, and the speaker's
// switchings are placed in it by the device's clock; the headless WAV writer renders it as
// the virtual clock moves.
//
// The speaker is a square wave at the card music's level (-17 dB of full scale) with
// band-limited edges (polyBLEP): each edge, whether a half period of the tone or the speaker
// switched on or off, is placed at its exact time, and the phase runs on unbroken when the
// tone changes while it sounds.
#include "platform/machine/audio.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/machine/audiosink.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

constexpr int32_t kSpeakerLevel = 4608;  // -17 dB of full scale: the card music's level
constexpr AudioFormat kSpeakerFormat = {44100, 1, 16};

// ---- The speaker ----------------------------------------------------------------------

// A queue of fixed room, so that the audio thread, which renders the speaker, never
// allocates. The caller keeps within the room.
template <typename T, int N>
struct Ring {
    T items[N];
    int head = 0, count = 0;

    bool empty() const { return count == 0; }
    bool full() const { return count == N; }
    int size() const { return count; }
    T& front() { return items[head]; }
    T& back() { return items[(head + count - 1) % N]; }
    const T& operator[](int i) const { return items[(head + i) % N]; }
    void push_back(const T& item) { items[(head + count++) % N] = item; }
    void pop_front() {
        head = (head + 1) % N;
        --count;
    }
};

// A switching of the speaker at a time in frames of the stream.
struct SpeakerEvent {
    double frame;
    unsigned hertz;  // 0 off
};

// An edge of the square wave: a jump of `height` at `frame`.
struct Edge {
    double frame;
    int32_t height;
};

struct Speaker {
    // Switchings not yet rendered: a device renders about every 12 ms, so that a program
    // would have to switch the speaker about 20 times a millisecond to fill them.
    static constexpr int kEventRoom = 256;
    Ring<SpeakerEvent, kEventRoom> events;
    // Generated, not yet behind the frame being rendered: a switching's edge or a tone's
    // (a half period is longer than a frame), within a frame or two of it.
    Ring<Edge, 2 * kEventRoom + 8> edges;
    double generatedTo = 0;  // edges are known up to this time
    unsigned hertz = 0;      // the tone now, 0 off
    double halfPeriod = 0;   // in frames
    double nextToggle = 0;   // time of the tone's next edge
    int32_t wave = 0;        // the wave's level after the generated edges
    int32_t base = 0;        // the level before the edges still in `edges`

    // Edges up to `to`: the tone's own toggles and the switchings.
    void Generate(double to) {
        while (generatedTo < to) {
            // A switching that is due ends this stretch; one stamped in the past counts now.
            const bool due = !events.empty() && events.front().frame < to;
            const double until = due ? std::max(events.front().frame, generatedTo) : to;
            if (hertz != 0) {
                while (nextToggle < until) {
                    const int32_t target = wave > 0 ? -kSpeakerLevel : kSpeakerLevel;
                    edges.push_back({nextToggle, target - wave});
                    wave = target;
                    nextToggle += halfPeriod;
                }
            }
            generatedTo = until;
            if (due) {
                SpeakerEvent event = events.front();
                events.pop_front();
                event.frame = until;
                Switch(event);
            }
        }
    }

    void Switch(const SpeakerEvent& event) {
        const double at = event.frame;
        // A tone above half the rate cannot be told from silence in the stream (and the cone
        // only hums at its middle): it is taken as the speaker off.
        if (event.hertz == 0 || event.hertz * 2.0 >= rateFrames) {
            if (wave != 0) edges.push_back({at, -wave});
            wave = 0;
            hertz = 0;
            return;
        }
        const double rate = rateFrames;
        const double newHalf = rate / (2.0 * event.hertz);
        if (hertz == 0) {
            // Switched on: the cone moves out at once, the first half period starts now.
            edges.push_back({at, kSpeakerLevel - wave});
            wave = kSpeakerLevel;
            nextToggle = at + newHalf;
        } else {
            // A new tone while it sounds: the part of the half period that is left keeps its
            // share of the phase, so the wave runs on without a jump.
            const double left = (nextToggle - at) / halfPeriod;
            nextToggle = at + left * newHalf;
        }
        hertz = event.hertz;
        halfPeriod = newHalf;
    }

    // The residual of a band-limited step, at `x` frames from the edge (|x| < 1).
    static double Blep(double x) {
        if (x >= 0) return -(1 - x) * (1 - x) / 2;
        return (1 + x) * (1 + x) / 2;
    }

    // The speaker's value at frame `n`; needs the edges up to n + 1.
    int32_t Sample(double n) {
        Generate(n + 1);
        double value = base;
        for (int i = 0; i < edges.size(); ++i) {
            const Edge& edge = edges[i];
            if (edge.frame >= n + 1) break;
            const double x = n - edge.frame;
            if (x >= 0) value += edge.height;
            if (x > -1 && x < 1) value += edge.height * Blep(x);
        }
        // Edges at or before n are behind the next frame's window (n, n + 2) only once
        // they are a whole frame old.
        while (!edges.empty() && edges.front().frame <= n) {
            base += edges.front().height;
            edges.pop_front();
        }
        return int32_t(std::lround(value));
    }

    bool Silent() const { return hertz == 0 && wave == 0 && edges.empty() && base == 0; }

    double rateFrames = 44100;
};

// ---- The stream -----------------------------------------------------------------------

struct Output {
    bool started = false;  // the sink plays the stream
    AudioFormat format = kSpeakerFormat;
    AudioMixer mixer = nullptr;
    AudioStreamMixer streamMixer = nullptr;
    uint64_t framesDone = 0;
    Speaker speaker;
};
Output out;

AudioSink* Sink() {
    return CurrentBackend().Audio();
}

// The mix is made a block at a time in a buffer of its own, so that rendering allocates
// nothing (a device renders on its own thread, which must not wait for the allocator).
constexpr int kMixBlockFrames = 1024;
int32_t mixBlock[kMixBlockFrames * 2];

// The one saturation of the whole mix, into 16-bit or 8-bit samples, whole blocks at a
// time and without a branch. The SSE2 pack saturates eight sums to 16 bits in one step,
// which the compiler does not find for itself.
void Store16(uint8_t* bytes, const int32_t* mix, int samples) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= samples; i += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 2 * i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < samples; ++i) {
        const int16_t v = int16_t(std::clamp(mix[i], -32768, 32767));
        std::memcpy(bytes + 2 * i, &v, 2);
    }
}

void Store8(uint8_t* bytes, const int32_t* mix, int samples) {
    for (int i = 0; i < samples; ++i) {
        bytes[i] = uint8_t((std::clamp(mix[i], -32768, 32767) >> 8) + 128);
    }
}

// The stream begins at time 0 in the format of the first sound.
bool StartStream(const AudioFormat& format) {
    if (out.started) return true;
    out.format = format;
    out.speaker.rateFrames = format.rate;
    out.framesDone = 0;
    AudioSink* sink = Sink();
    out.started = sink && sink->Start(format);
    return out.started;
}

// A switching of the speaker at `frame`. With the queue full (thousands of switchings a
// second) the last one queued takes the new tone instead.
void QueueSwitching(double frame, unsigned hertz) {
    if (out.speaker.events.full()) {
        out.speaker.events.back().hertz = hertz;
    } else {
        out.speaker.events.push_back({frame, hertz});
    }
}

}  // namespace

void AudioRender(uint8_t* bytes, int frames) {
    const int channels = out.format.channels;
    while (frames > 0) {
        const int n = std::min(frames, kMixBlockFrames);
        const int samples = n * channels;
        const bool speakerSilent = out.speaker.Silent() && out.speaker.events.empty();
        if (speakerSilent && out.format.bits == 16 && out.streamMixer &&
            out.streamMixer(bytes, n, channels)) {
            // The mix went straight out; the speaker's time only moves on.
            out.speaker.generatedTo = double(out.framesDone + n);
        } else {
            std::memset(mixBlock, 0, sizeof(int32_t) * std::size_t(samples));
            if (out.mixer) out.mixer(mixBlock, n, channels);
            if (speakerSilent) {
                // Nothing to add: the speaker's time only moves on.
                out.speaker.generatedTo = double(out.framesDone + n);
            } else {
                for (int f = 0; f < n; ++f) {
                    const int32_t s = out.speaker.Sample(double(out.framesDone + f));
                    for (int c = 0; c < channels; ++c) mixBlock[f * channels + c] += s;
                }
            }
            if (out.format.bits == 8) {
                Store8(bytes, mixBlock, samples);
            } else {
                Store16(bytes, mixBlock, samples);
            }
        }
        bytes += samples * (out.format.bits / 8);
        out.framesDone += n;
        frames -= n;
    }
}

uint64_t AudioFramesRendered() {
    return out.framesDone;
}

bool AudioOpen(const AudioFormat& format, AudioMixer mixer, AudioStreamMixer streamMixer) {
    if (format.rate <= 0 || (format.channels != 1 && format.channels != 2) ||
        (format.bits != 8 && format.bits != 16)) {
        return false;
    }
    AudioSink* sink = Sink();
    if (out.started && sink->CanRestart() &&
        (out.format.rate != format.rate || out.format.channels != format.channels ||
         out.format.bits != format.bits)) {
        // The speaker alone started the stream; the kit's format replaces it.
        sink->Stop();
        out.started = false;
        out.speaker = Speaker{};
    }
    const bool started = StartStream(format);
    // A sink that keeps its first format takes the kit's mix into it, from now on.
    if (sink) sink->RenderUpTo(NowMicros(), 0);
    AudioLockGuard lock;
    out.mixer = mixer;
    out.streamMixer = streamMixer;
    return started;
}

void AudioClose() {
    if (AudioSink* sink = Sink()) sink->RenderUpTo(NowMicros(), 0);
    AudioLockGuard lock;
    out.mixer = nullptr;
    out.streamMixer = nullptr;
}

void AudioLock() {
    if (AudioSink* sink = Sink()) sink->Lock();
}

void AudioUnlock() {
    if (AudioSink* sink = Sink()) sink->Unlock();
}

double AudioBufferMs() {
    AudioSink* sink = Sink();
    return sink ? sink->BufferMs() : 0;
}

void AudioSpeaker(unsigned hertz) {
    if (!out.started) {
        if (hertz == 0) return;
        if (!StartStream(kSpeakerFormat)) return;
    }
    AudioSink* sink = Sink();
    // Everything before the switching is rendered but for the frames its edge reaches into.
    sink->RenderUpTo(NowMicros(), kSpeakerEdgeFrames);
    AudioLockGuard lock;
    double frame = sink->FrameNow();
    // A switching that its block has missed goes at the start of the next one.
    if (frame < double(out.framesDone)) frame = double(out.framesDone);
    if (!out.speaker.events.empty() && frame < out.speaker.events.back().frame) {
        frame = out.speaker.events.back().frame;
    }
    QueueSwitching(frame, hertz);
}

void AudioShutdown() {
    if (out.started) Sink()->Finish();
    out = Output{};
}

}  // namespace pc
