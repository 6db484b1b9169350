// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/headless/wav.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/audio.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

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

class WavSink : public AudioSink {
  public:
    explicit WavSink(std::string path) : path_(std::move(path)) {}
    ~WavSink() override {
        if (file_) std::fclose(file_);
    }

    bool Start(const AudioFormat& format) override {
        if (path_.empty()) return false;
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) {
            std::fprintf(stderr, "headless: cannot write KVRA_AUDIO %s\n", path_.c_str());
            return false;
        }
        format_ = format;
        bytes_ = 0;
        // Unbuffered: the stream goes out in whole buffers of its own.
        std::setvbuf(file_, nullptr, _IONBF, 0);
        pending_.resize(kPendingBytes);
        pendingBytes_ = 0;
        WavHeader(file_, format, 0);
        return true;
    }

    // The file keeps the format it began with; the kit's mix joins it.
    bool CanRestart() const override { return false; }
    void Stop() override { Finish(); }

    void Finish() override {
        if (!file_) return;
        RenderTo(uint64_t(FrameAt(NowMicros())) + kSpeakerEdgeFrames);
        Flush();
        std::fflush(file_);
        std::fseek(file_, 0, SEEK_SET);
        WavHeader(file_, format_, bytes_);
        std::fclose(file_);
        file_ = nullptr;
    }

    void RenderUpTo(uint64_t micros, int heldBack) override {
        if (!file_) return;
        const uint64_t frame = uint64_t(FrameAt(micros));
        if (frame > uint64_t(heldBack)) RenderTo(frame - uint64_t(heldBack));
    }

    double FrameNow() override { return FrameAt(NowMicros()); }

  private:
    // A multiple of every frame's size (1, 2 or 4 bytes).
    static constexpr std::size_t kPendingBytes = 256 * 1024;

    double FrameAt(uint64_t micros) const { return double(micros) * format_.rate / 1e6; }

    // Renders the stream up to `frame` (exclusive) for the file. The stream comes in pieces
    // of a few thousand frames as the clock moves; they are rendered straight into a buffer
    // that goes out whole when full, so that an hour of sound takes a few thousand writes
    // and no copying.
    void RenderTo(uint64_t frame) {
        const std::size_t frameBytes = std::size_t(format_.channels * (format_.bits / 8));
        while (AudioFramesRendered() < frame) {
            const std::size_t room = (pending_.size() - pendingBytes_) / frameBytes;
            const int frames = int(std::min<uint64_t>(frame - AudioFramesRendered(), room));
            AudioRender(pending_.data() + pendingBytes_, frames);
            pendingBytes_ += std::size_t(frames) * frameBytes;
            if (pendingBytes_ == pending_.size()) Flush();
        }
    }

    void Flush() {
        std::fwrite(pending_.data(), 1, pendingBytes_, file_);
        bytes_ += pendingBytes_;
        pendingBytes_ = 0;
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    AudioFormat format_ = {44100, 1, 16};
    uint64_t bytes_ = 0;
    std::vector<uint8_t> pending_;  // rendered, not yet written: its first pendingBytes_
    std::size_t pendingBytes_ = 0;
};

}  // namespace

std::unique_ptr<AudioSink> MakeWavAudioSink(const char* path) {
    return std::make_unique<WavSink>(path ? path : "");
}

}  // namespace pc
