// The host's audio output: one stream that starts at the first sound (the kit's start or the
// first speaker tone) and lasts until the program ends. The kit's mixer is attached to it
// while the kit runs; the PC speaker is synthesized on top; the sum is saturated once and
// written in the stream's format (8-bit output is 8 bits).
//
// sdl: an SDL callback device with a buffer of about 20 ms; SDL converts to what the host's
// device takes. The speaker's switchings are time-stamped on the machine's thread and placed
// in the stream at the same distances, about one buffer later.
// headless: no device; with KVRA_AUDIO=FILE.wav the stream is rendered in virtual time as the
// clock moves, from time 0 on, and written as a WAV file at exit.
//
// The speaker is a square wave at a quarter of full scale with band-limited edges (polyBLEP):
// each edge, whether a half period of the tone or the speaker switched on or off, is placed
// at its exact time, and the phase runs on unbroken when the tone changes while it sounds.
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/quiet.h"

namespace pc {

namespace {

constexpr int32_t kSpeakerLevel = 8192;  // a quarter of full scale
constexpr AudioFormat kSpeakerFormat = {44100, 1, 16};

// ---- The speaker ----------------------------------------------------------------------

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
    std::deque<SpeakerEvent> events;
    std::deque<Edge> edges;  // generated, not yet behind the frame being rendered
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
        for (const Edge& edge : edges) {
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
    bool started = false;  // the stream exists (device open, or the WAV under way)
    AudioFormat format = kSpeakerFormat;
    AudioMixer mixer = nullptr;
    uint64_t framesDone = 0;
    Speaker speaker;
    std::vector<int32_t> mix;

    // sdl
    SDL_AudioDeviceID device = 0;
    int bufferFrames = 0;
    bool noDevice = false;  // said once, then silent
    // Stream frame = origin + seconds * rate: set at the first callback, kept in step.
    double originFrames = 0;
    bool originSet = false;

    // headless
    std::FILE* wav = nullptr;
    uint64_t wavBytes = 0;
};
Output out;

uint64_t SteadyMicros() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Mixes `frames` frames from framesDone on into `bytes` in the stream's format.
void Render(uint8_t* bytes, int frames) {
    const int channels = out.format.channels;
    out.mix.assign(std::size_t(frames) * channels, 0);
    if (out.mixer) out.mixer(out.mix.data(), frames, channels);
    const bool speaker = !out.speaker.Silent() || !out.speaker.events.empty();
    for (int f = 0; f < frames; ++f) {
        const int32_t s = speaker ? out.speaker.Sample(double(out.framesDone + f)) : 0;
        for (int c = 0; c < channels; ++c) {
            int32_t v = out.mix[std::size_t(f) * channels + c] + s;
            // The one saturation of the whole mix.
            if (v > 32767) v = 32767;
            if (v < -32768) v = -32768;
            if (out.format.bits == 8) {
                bytes[std::size_t(f) * channels + c] = uint8_t((v >> 8) + 128);
            } else {
                const int16_t w = int16_t(v);
                std::memcpy(bytes + (std::size_t(f) * channels + c) * 2, &w, 2);
            }
        }
    }
    if (!speaker) out.speaker.generatedTo = double(out.framesDone + frames);
    out.framesDone += frames;
}

// ---- sdl ------------------------------------------------------------------------------

void Callback(void*, Uint8* stream, int length) {
    const int frameBytes = out.format.channels * (out.format.bits / 8);
    const int frames = length / frameBytes;
    // Place the speaker's switchings one block after they happened, in step with the clock.
    const double rate = out.format.rate;
    const double ideal = double(out.framesDone + frames) - SteadyMicros() * rate / 1e6;
    if (!out.originSet || std::fabs(ideal - out.originFrames) > out.bufferFrames) {
        out.originFrames = ideal;
        out.originSet = true;
    }
    Render(stream, frames);
}

void CloseDevice() {
    if (out.device != 0) {
        SDL_CloseAudioDevice(out.device);
        out.device = 0;
    }
}

bool OpenSdlDevice(const AudioFormat& format) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = format.rate;
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = Uint8(format.channels);
    // The smallest power of two that holds a hundredth of a second (512 frames, 11.6 ms at
    // 44100 Hz): a beep then leaves the output within about 20 ms of its start.
    int frames = 1;
    while (frames < format.rate / 100 && frames < 4096) frames *= 2;
    want.samples = Uint16(frames);
    want.callback = Callback;
    // Exactly the format asked for: SDL converts to what the host's device takes.
    out.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (out.device == 0) return false;
    out.bufferFrames = have.samples;
    out.originSet = false;
    SDL_PauseAudioDevice(out.device, 0);
    return true;
}

bool OpenDevice(const AudioFormat& format) {
    if (out.noDevice) return false;
    bool opened;
    {
        // The sound libraries' own complaints about a missing device stay unsaid: one line
        // of ours says it.
        QuietStderr quiet;
        opened = OpenSdlDevice(format);
    }
    if (!opened) {
        std::fprintf(stderr, "kvra: no sound device here; the game plays silent\n");
        out.noDevice = true;
    }
    return opened;
}

// ---- headless -------------------------------------------------------------------------

void WavHeader(std::FILE* file, const AudioFormat& format, uint64_t dataBytes) {
    auto u32 = [&](uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    const uint32_t data = dataBytes > 0xFFFFFFDBull ? 0xFFFFFFDBu : uint32_t(dataBytes);
    const uint16_t blockAlign = uint16_t(format.channels * format.bits / 8);
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);
    u16(uint16_t(format.channels));
    u32(uint32_t(format.rate));
    u32(uint32_t(format.rate) * blockAlign);
    u16(blockAlign);
    u16(uint16_t(format.bits));
    std::fwrite("data", 1, 4, file);
    u32(data);
}

const char* WavPath() {
    const char* path = std::getenv("KVRA_AUDIO");
    return path && *path ? path : nullptr;
}

// Renders the stream up to `frame` (exclusive) into the WAV file.
void RenderWavTo(uint64_t frame) {
    if (!out.wav) return;
    std::vector<uint8_t> bytes;
    const int frameBytes = out.format.channels * (out.format.bits / 8);
    while (out.framesDone < frame) {
        const int frames = int(std::min<uint64_t>(frame - out.framesDone, 4096));
        bytes.resize(std::size_t(frames) * frameBytes);
        Render(bytes.data(), frames);
        std::fwrite(bytes.data(), 1, bytes.size(), out.wav);
        out.wavBytes += bytes.size();
    }
}

double FrameAt(uint64_t micros) {
    return double(micros) * out.format.rate / 1e6;
}

// The stream begins at time 0 in the format of the first sound.
bool StartStream(const AudioFormat& format) {
    if (out.started) return true;
    out.format = format;
    out.speaker.rateFrames = format.rate;
    out.framesDone = 0;
    if (Headless()) {
        const char* path = WavPath();
        if (!path) return false;
        out.wav = std::fopen(path, "wb");
        if (!out.wav) {
            std::fprintf(stderr, "headless: cannot write KVRA_AUDIO %s\n", path);
            return false;
        }
        WavHeader(out.wav, format, 0);
        out.started = true;
        return true;
    }
    out.started = OpenDevice(format);
    return out.started;
}

struct Lock {
    Lock() { AudioLock(); }
    ~Lock() { AudioUnlock(); }
};

}  // namespace

bool AudioOpen(const AudioFormat& format, AudioMixer mixer) {
    if (format.rate <= 0 || (format.channels != 1 && format.channels != 2) ||
        (format.bits != 8 && format.bits != 16)) {
        return false;
    }
    if (Headless()) {
        if (!out.started) StartStream(format);
        // The file keeps the format it began with; the kit's mix joins it.
        RenderWavTo(uint64_t(FrameAt(NowMicros())));
        out.mixer = mixer;
        return true;
    }
    if (out.started && (out.format.rate != format.rate || out.format.channels != format.channels ||
                        out.format.bits != format.bits)) {
        // The speaker alone started the device; the kit's format replaces it.
        CloseDevice();
        out.started = false;
        out.speaker = Speaker{};
    }
    if (!StartStream(format)) return false;
    Lock lock;
    out.mixer = mixer;
    return true;
}

void AudioClose() {
    if (Headless()) RenderWavTo(uint64_t(FrameAt(NowMicros())));
    Lock lock;
    out.mixer = nullptr;
}

bool AudioIsOpen() {
    return out.started && out.mixer != nullptr;
}

void AudioLock() {
    if (out.device != 0) SDL_LockAudioDevice(out.device);
}

void AudioUnlock() {
    if (out.device != 0) SDL_UnlockAudioDevice(out.device);
}

double AudioBufferMs() {
    if (out.device == 0 || out.format.rate <= 0) return 0;
    return out.bufferFrames * 1000.0 / out.format.rate;
}

void AudioSpeaker(unsigned hertz) {
    if (!out.started) {
        if (hertz == 0) return;
        if (!StartStream(kSpeakerFormat)) return;
    }
    if (Headless()) {
        const double frame = FrameAt(NowMicros());
        // Everything before the switching is already rendered but for the frame or two that
        // its edge reaches into.
        if (frame > 2) RenderWavTo(uint64_t(frame) - 2);
        out.speaker.events.push_back({frame, hertz});
        return;
    }
    Lock lock;
    double frame = out.originSet ? out.originFrames + SteadyMicros() * out.format.rate / 1e6
                                 : double(out.framesDone);
    // A switching that its block has missed goes at the start of the next one.
    if (frame < double(out.framesDone)) frame = double(out.framesDone);
    if (!out.speaker.events.empty() && frame < out.speaker.events.back().frame) {
        frame = out.speaker.events.back().frame;
    }
    out.speaker.events.push_back({frame, hertz});
}

void AudioAdvanceTo(uint64_t microseconds) {
    if (!out.wav) return;
    const uint64_t frame = uint64_t(FrameAt(microseconds));
    // Two frames held back: a speaker edge still to come may reach into them.
    if (frame > 2) RenderWavTo(frame - 2);
}

void AudioShutdown() {
    if (out.wav) {
        RenderWavTo(uint64_t(FrameAt(NowMicros())) + 2);
        std::fflush(out.wav);
        std::fseek(out.wav, 0, SEEK_SET);
        WavHeader(out.wav, out.format, out.wavBytes);
        std::fclose(out.wav);
        out.wav = nullptr;
    }
    if (out.device != 0) {
        SDL_PauseAudioDevice(out.device, 1);
        CloseDevice();
    }
    out.mixer = nullptr;
    out.started = false;
}

}  // namespace pc
