// The host's audio output: one stream at the kit's mixing rate and output mode. The sound
// kit's mixer fills it through a callback; the PC speaker (a band-limited square wave) is
// added on top. No audio device on the host is not an error: the output runs silent and
// says so once on the terminal. Headless, the same mix is rendered in virtual time into
// KVRA_AUDIO.
//
// Owns: the audio device (sdl) or the WAV writer (headless), the speaker synthesizer.
// Used by: sound/ (the kit), platform/ (the speaker calls of pc.h, the headless clock).
#pragma once

#include <cstdint>

namespace pc {

// Adds `frames` frames of the kit's mix (1 or 2 interleaved channels, full scale 32767) into
// a 32-bit buffer that starts at zero; the output adds the speaker and saturates once.
// Called from the audio thread (sdl) under the device lock, or from the headless clock.
using AudioMixer = void (*)(int32_t* mix, int frames, int channels);

struct AudioFormat {
    int rate;      // Hz
    int channels;  // 1 or 2
    int bits;      // 8 or 16: 8-bit output is really 8 bits
};

// Opens the output; returns true when a device is there (or, headless, always).
bool AudioOpen(const AudioFormat& format, AudioMixer mixer);
void AudioClose();
// The device lock: every change of what the mixer reads is made under it.
void AudioLock();
void AudioUnlock();
// The device lock held for the guard's lifetime.
class AudioLockGuard {
  public:
    AudioLockGuard() { AudioLock(); }
    ~AudioLockGuard() { AudioUnlock(); }
    AudioLockGuard(const AudioLockGuard&) = delete;
    AudioLockGuard& operator=(const AudioLockGuard&) = delete;
};
// Latency of the opened output buffer in ms (0 when closed).
double AudioBufferMs();

// Called by the platform itself: the speaker's state changed at the current time, and the
// headless clock moved on to `microseconds` of virtual time.
void AudioSpeaker(unsigned hertz);  // 0 = off, at the current time of the machine's clock
void AudioAdvanceTo(uint64_t microseconds);
void AudioShutdown();  // at exit: flush KVRA_AUDIO, close the device

}  // namespace pc
