// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdlaudio/audio_device.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/hosts/shared/quiet.h"
#include "platform/machine/audio.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

uint64_t SteadyMicros() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class SdlAudioSink : public AudioSink {
  public:
    ~SdlAudioSink() override { Close(); }

    bool Start(const AudioFormat& format) override {
        if (noDevice_) return false;
        bool opened;
        {
            // The sound libraries' own complaints about a missing device stay unsaid: one
            // line of ours says it.
            QuietStderr quiet;
            opened = Open(format);
        }
        if (!opened) {
            std::fprintf(stderr, "%s: no sound device here; the game plays silent\n",
                         ProgramName().c_str());
            noDevice_ = true;
        }
        return opened;
    }

    bool CanRestart() const override { return true; }
    void Stop() override { Close(); }

    // At the program's end the stream only falls silent: the process ends right after, and
    // the device goes with it. Closing it would wait for the audio thread, which lets two
    // more buffers play out before it ends, all while the closed window's program lives on.
    void Finish() override {
        if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
    }

    void Lock() override {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    void Unlock() override {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

    double FrameNow() override {
        return originSet_ ? originFrames_ + SteadyMicros() * format_.rate / 1e6
                          : double(AudioFramesRendered());
    }

    double BufferMs() const override {
        if (device_ == 0 || format_.rate <= 0) return 0;
        return bufferFrames_ * 1000.0 / format_.rate;
    }

  private:
    bool Open(const AudioFormat& format) {
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = format.rate;
        want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
        want.channels = Uint8(format.channels);
        // The smallest power of two that holds a hundredth of a second (512 frames, 11.6 ms
        // at 44100 Hz): a beep then leaves the output within about 20 ms of its start.
        int frames = 1;
        while (frames < format.rate / 100 && frames < 4096) frames *= 2;
        want.samples = Uint16(frames);
        want.callback = &Callback;
        want.userdata = this;
        format_ = format;
        // Exactly the format asked for: SDL converts to what the host's device takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        bufferFrames_ = have.samples;
        originSet_ = false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    static void Callback(void* self, Uint8* stream, int length) {
        static_cast<SdlAudioSink*>(self)->Fill(stream, length);
    }

    void Fill(Uint8* stream, int length) {
        const int frameBytes = format_.channels * (format_.bits / 8);
        const int frames = length / frameBytes;
        // Place the speaker's switchings one block after they happened, in step with the
        // clock: stream frame = origin + seconds * rate, set at the first callback.
        const double rate = format_.rate;
        const double ideal = double(AudioFramesRendered() + frames) - SteadyMicros() * rate / 1e6;
        if (!originSet_ || std::fabs(ideal - originFrames_) > bufferFrames_) {
            originFrames_ = ideal;
            originSet_ = true;
        }
        AudioRender(stream, frames);
    }

    void Close() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    AudioFormat format_ = {44100, 1, 16};
    int bufferFrames_ = 0;
    bool noDevice_ = false;  // said once, then silent
    double originFrames_ = 0;
    bool originSet_ = false;
};

}  // namespace

std::unique_ptr<AudioSink> MakeSdlAudioSink() {
    return std::make_unique<SdlAudioSink>();
}

}  // namespace pc
