// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the host's audio output goes: the one small interface between the output, which
// keeps the kit's mix and the PC speaker and renders the stream (audio.cpp), and a host's
// sink, which only decides when the stream's frames are made and where they go. A device
// pulls the frames on its own thread (the SDL audio device of the sdl and terminal hosts);
// a file has them rendered as the machine's clock moves (the headless WAV writer); the
// page's worklet is sent them a lead ahead of the machine's clock (the web host's sink).
//
// Owns: the AudioSink interface. Used by: platform/machine/audio.cpp; the hosts that have
// audio (platform/hosts/sdlaudio/audio_device, platform/hosts/headless/wav,
// platform/hosts/web/audio_sink), each of which gives its sink through Backend::Audio.
#pragma once

#include <cstdint>

namespace pc {

struct AudioFormat;  // audio.h

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Opens the stream in `format`; false when there is nothing to play into (the output
    // then runs silent, and asks again at its next sound).
    virtual bool Start(const AudioFormat& format) = 0;
    // Whether a started stream may begin again in another format: a device may (the kit's
    // format replaces the one the speaker started it in), a file keeps its first format.
    virtual bool CanRestart() const = 0;
    // Closes the stream, to start it again in another format.
    virtual void Stop() = 0;
    // Closes the stream at the program's end, its last frames out.
    virtual void Finish() = 0;
    // The lock around every change of what the stream's rendering reads, for a sink whose
    // frames are made on a thread of its own.
    virtual void Lock() {}
    virtual void Unlock() {}
    // Renders the stream up to the machine's moment `micros`, less `heldBack` frames that a
    // speaker edge still to come may reach into. A device that pulls its frames ignores it.
    virtual void RenderUpTo(uint64_t /*micros*/, int /*heldBack*/) {}
    // The frame of the stream at which a switching of the speaker made now belongs.
    virtual double FrameNow() = 0;
    // Latency of the opened output buffer in ms (0 without one).
    virtual double BufferMs() const { return 0; }
};

// A speaker edge is band-limited over a frame on either side of it: a rendering that must
// not cut into an edge still to come stops this many frames short of the present.
constexpr int kSpeakerEdgeFrames = 2;

// For sinks: the stream's next `frames` frames (the mix and the speaker, saturated once, in
// the stream's format) into `bytes`, and how many frames were rendered since it began.
void AudioRender(uint8_t* bytes, int frames);
uint64_t AudioFramesRendered();

}  // namespace pc
