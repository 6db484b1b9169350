// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/web/audio_sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/hosts/web/page.h"
#include "platform/machine/audio.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

// The lead starts at a few of the page's timer turns and grows by half each time the queue
// runs dry, up to what a busy page can need.
constexpr double kFirstLeadMs = 30, kLongestLeadMs = 200;
// The share of the queue's distance from the lead taken back at each report (the worklet
// sends one each 1024 frames): slow enough that the page's own jitter moves the stream by a
// few frames at most, quick enough to take up the drift of the two clocks many times over.
constexpr double kFollowShare = 1.0 / 32;

// Rendered by the block: the stream's own format, then the samples as the page plays them,
// gathered in the post's block.
constexpr int kBlockFrames = 1024;
uint8_t streamBlock[kBlockFrames * 2 * 2];
float floatBlock[kBlockFrames * 2];

void ToFloat(const AudioFormat& format, int frames, float* out) {
    const int samples = frames * format.channels;
    if (format.bits == 8) {
        for (int i = 0; i < samples; ++i) out[i] = (int(streamBlock[i]) - 128) / 128.0f;
        return;
    }
    for (int i = 0; i < samples; ++i) {
        int16_t v;
        std::memcpy(&v, streamBlock + 2 * i, 2);
        out[i] = v / 32768.0f;
    }
}

}  // namespace

bool WebAudioSink::Start(const AudioFormat& format) {
    if (!kvra_audio_open(format.rate, format.channels, kLongestLeadMs)) return false;
    format_ = format;
    started_ = true;
    leadMs_ = kFirstLeadMs;
    unposted_ = 0;
    output_ = -1;  // whatever the page has is new to this stream
    Follow();
    return true;
}

void WebAudioSink::Stop() {
    if (!started_) return;
    unposted_ = 0;
    kvra_audio_close();
    started_ = false;
}

void WebAudioSink::Finish() {
    if (!started_) return;
    // The last sounds out: everything up to now, then the page plays its queue to the end.
    RenderTo(FrameNow() + kSpeakerEdgeFrames);
    Post();
    kvra_audio_finish();
    started_ = false;
}

void WebAudioSink::RenderUpTo(uint64_t micros, int heldBack) {
    if (!started_) return;
    Follow();
    RenderTo(FrameAt(micros) - heldBack);
}

double WebAudioSink::FrameNow() {
    return FrameAt(NowMicros());
}

double WebAudioSink::BufferMs() const {
    return started_ ? leadMs_ : 0;
}

double WebAudioSink::SleepLimitMs() const {
    return started_ ? leadMs_ / 2 : 1e9;
}

void WebAudioSink::Post() {
    if (unposted_ == 0) return;
    kvra_audio_post(floatBlock, unposted_, int(LeadFrames()));
    unposted_ = 0;
}

// What the page's reports say: a new output (the first click, another format) starts with
// an empty queue, which gets the whole lead at once; a queue that ran dry means the machine
// came too late, so the lead grows (the page has dropped the frames it was late with, so
// the stream stays in time; a stall longer than the longest lead teaches nothing);
// otherwise the queue is kept at the lead on the mean, against the machine's own rhythm of
// calls and the drift between its clock and the audio clock.
void WebAudioSink::Follow() {
    // Outputs started, reports, frames queued, short dry spells, whether an output plays.
    int32_t status[5];
    kvra_audio_status(status);
    playing_ = status[4] != 0;
    if (status[0] != output_) {
        output_ = status[0];
        reports_ = status[1];
        spells_ = status[3];
        Resync();
        return;
    }
    if (status[3] != spells_) {
        spells_ = status[3];
        reports_ = status[1];
        const double longer = std::min(leadMs_ * 1.5, kLongestLeadMs);
        const double before = LeadFrames();
        leadMs_ = longer;
        origin_ += LeadFrames() - before;
        return;
    }
    if (status[1] == reports_) return;
    reports_ = status[1];
    origin_ -= (status[2] - LeadFrames()) * kFollowShare;
}

// The stream's next frame is heard a lead from now.
void WebAudioSink::Resync() {
    origin_ =
        double(AudioFramesRendered()) + LeadFrames() - double(NowMicros()) * format_.rate / 1e6;
}

// Renders the stream up to `frame` (exclusive) into the post's block, and posts the block
// when it is full or holds as much as the machine may sleep. After a long stall only the
// last part is posted: the page would drop the rest as late anyway.
void WebAudioSink::RenderTo(double frame) {
    if (frame <= 0) return;
    const uint64_t end = uint64_t(frame);
    const uint64_t worth = uint64_t(kLongestLeadMs * 2 * format_.rate / 1000);
    const int enough = std::min(kBlockFrames, int(SleepLimitMs() * format_.rate / 1000));
    while (AudioFramesRendered() < end) {
        const uint64_t done = AudioFramesRendered();
        const int frames = int(std::min<uint64_t>(end - done, kBlockFrames - unposted_));
        AudioRender(streamBlock, frames);
        if (!playing_ || end - done > worth) continue;
        ToFloat(format_, frames, floatBlock + unposted_ * format_.channels);
        unposted_ += frames;
        if (unposted_ >= enough) Post();
    }
}

}  // namespace pc
