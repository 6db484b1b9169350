// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The host's audio output: one stream at the kit's mixing rate and output mode. The sound
// kit's mixer fills it through a callback; the PC speaker (a band-limited square wave) is
// added on top. No audio device on the host is not an error: the output runs silent and
// says so once on the terminal. Headless, the same mix is rendered in virtual time into
// KVRA_AUDIO. Where the stream goes is the backend's sink (audiosink.h).
//
// Owns: the stream's state, the mix buffer and the speaker synthesizer.
// Used by: sound/ (the kit), platform/ (the speaker calls of pc.h, the program's end).
#pragma once

#include <cstdint>

namespace pc {

// Adds `frames` frames of the kit's mix (1 or 2 interleaved channels, full scale 32767) into
// a 32-bit buffer that starts at zero; the output adds the speaker and saturates once.
// Called from a device's own thread under the device lock, or as the machine's clock moves.
using AudioMixer = void (*)(int32_t* mix, int frames, int channels);
// Optionally, the mixer's own way for stretches where its mix is all there is and needs no
// sum in 32 bits: writes `frames` frames of it as the 16-bit stream itself (interleaved,
// in the host's byte order) and returns true, or returns false having written nothing.
// Called only while the speaker is silent and the stream is 16-bit, under the same rules.
using AudioStreamMixer = bool (*)(uint8_t* samples, int frames, int channels);

struct AudioFormat {
    int rate;      // Hz
    int channels;  // 1 or 2
    int bits;      // 8 or 16: 8-bit output is really 8 bits
};

// Attaches the mixer to the output, opening the stream when the speaker has not; true when
// the stream plays (false with no audio device, or headless without KVRA_AUDIO).
bool AudioOpen(const AudioFormat& format, AudioMixer mixer, AudioStreamMixer streamMixer = nullptr);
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

// Called by the platform itself: the speaker's state changed at the current time of the
// machine's clock, and the program ends (or a new Boot powers the machine on again).
void AudioSpeaker(unsigned hertz);  // 0 = off
void AudioShutdown();               // the stream's last frames out, the device or file closed

}  // namespace pc
