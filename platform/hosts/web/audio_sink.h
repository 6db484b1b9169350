// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The web host's audio sink: the stream played through Web Audio. The program has one
// thread and the page gets no shared memory (a plain web server sends no cross-origin
// isolation headers), so the stream is pushed, as the headless WAV writer has it: rendered
// in the machine's calls a little ahead of the machine's clock and posted to the page,
// whose AudioWorklet (or, without one, a chain of scheduled buffers) plays it from a queue.
// A post costs the page far more than the frames in it, so the frames rendered are posted
// together: when the machine is about to sleep (Post), or once they would fill a block or
// cover as long as the machine may sleep. How far ahead is the latency: it starts small and grows
// when the queue runs dry. The page's reports of its queue keep the machine's clock and the audio
// clock in step. Nothing sounds before the first click or key, as browsers require; until
// then the stream runs on unheard.
//
// Owns: the stream's place against the machine's clock. Used by: the web host
// (Backend::Audio), which gives it its turn in every wait and sleeps no longer than it may.
#pragma once

#include <cstdint>

#include "platform/machine/audio.h"
#include "platform/machine/audiosink.h"

namespace pc {

class WebAudioSink : public AudioSink {
  public:
    bool Start(const AudioFormat& format) override;
    bool CanRestart() const override { return true; }
    void Stop() override;
    void Finish() override;
    void RenderUpTo(uint64_t micros, int heldBack) override;
    double FrameNow() override;
    double BufferMs() const override;

    // The longest the machine may sleep while the stream plays, in ms (no limit when it
    // does not): the page's queue must not run dry between two of its calls.
    double SleepLimitMs() const;
    // Posts the frames rendered and not yet posted: the machine sleeps now.
    void Post();

  private:
    double FrameAt(uint64_t micros) const { return origin_ + double(micros) * format_.rate / 1e6; }
    double LeadFrames() const { return leadMs_ * format_.rate / 1000; }
    void Follow();
    void Resync();
    void RenderTo(double frame);

    bool started_ = false;
    bool playing_ = false;  // the page has an output that plays what is posted
    AudioFormat format_ = {44100, 1, 16};
    double leadMs_ = 0;   // how far the stream is rendered ahead of the machine's clock
    double origin_ = 0;   // the stream's frame at the machine's moment 0
    int32_t output_ = 0;  // the page's count of outputs started, as last seen
    int32_t reports_ = 0;
    int32_t spells_ = 0;  // the page's count of short dry spells, as last seen
    int unposted_ = 0;    // frames rendered into the post's block and not yet posted
};

}  // namespace pc
