// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pc {

namespace {

// Where output position `o` of `outSize` samples the frame: frame positions `first` and
// `second` and the weight of `second` in 1/256. The frame is first magnified `scale` times
// by repetition, then linearly to `outSize`; a blend of a position with itself, or a weight
// that rounds to 0 or 256, is a plain copy (weight 0).
struct Sample {
    int first, second;
    uint32_t weight;
};

Sample SampleAt(int o, int outSize, int frameSize, int scale) {
    const int magnified = frameSize * scale;
    double f = (o + 0.5) * magnified / outSize - 0.5;
    f = std::clamp(f, 0.0, double(magnified - 1));
    const int i0 = int(f);
    const int i1 = std::min(i0 + 1, magnified - 1);
    const uint32_t weight = uint32_t(std::lround((f - i0) * 256));
    Sample s{i0 / scale, i1 / scale, weight};
    if (s.first == s.second || weight == 0) return {s.first, s.first, 0};
    if (weight >= 256) return {s.second, s.second, 0};
    return s;
}

// One channel blend, (a * (256 - w) + b * w) / 256 truncated, two channels at a time.
inline uint32_t BlendPixel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// The same blend over whole rows, byte by byte so that it vectorises: every channel's
// product fits 16 bits.
void BlendRow(uint32_t* __restrict dest, const uint32_t* __restrict a, const uint32_t* __restrict b,
              uint32_t weight, int pixels) {
    auto* d = reinterpret_cast<uint8_t*>(dest);
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    const uint16_t wb = uint16_t(weight), wa = uint16_t(256 - weight);
    for (int i = 0; i < 4 * pixels; ++i) d[i] = uint8_t((pa[i] * wa + pb[i] * wb) >> 8);
}

void Fill(uint32_t* __restrict dest, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) dest[i] = value;
}

// A frame row through the palette, each pixel repeated `Scale` times: the whole row when
// the area is a whole multiple of the frame's width.
template <int Scale>
void Repeat(uint32_t* __restrict dest, const uint8_t* __restrict source,
            const uint32_t* __restrict colours, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t v = colours[source[x]];
        for (int k = 0; k < Scale; ++k) dest[Scale * x + k] = v;
    }
}

}  // namespace

void FitArea(int w, int h, int& areaX, int& areaY, int& areaW, int& areaH) {
    areaW = std::max(0, std::min(w, h * 4 / 3));
    areaH = areaW * 3 / 4;
    areaX = (w - areaW) / 2;
    areaY = (h - areaH) / 2;
}

Blitter::Blitter(int frameW, int frameH)
    : frameW_(std::clamp(frameW, 1, kMaxFrameWidth)),
      frameH_(std::clamp(frameH, 1, kMaxFrameHeight)),
      shownFrame_(std::size_t(frameW_) * std::size_t(frameH_)) {}

bool Blitter::Resize(int areaX, int areaY, int areaW, int areaH) {
    const int frameW = frameW_, frameH = frameH_;
    areaW = std::max(areaW, 0);
    areaH = std::max(areaH, 0);
    if (areaX == x_ && areaY == y_ && areaW == w_ && areaH == h_ && !rows_.empty()) return false;
    x_ = areaX;
    y_ = areaY;
    w_ = areaW;
    h_ = areaH;
    const int scale = std::max(1, std::min(areaW / frameW, areaH / frameH));
    rows_.clear();
    for (int o = 0; o < areaH; ++o) {
        const Sample s = SampleAt(o, areaH, frameH, scale);
        rows_.push_back({s.first, s.second, s.weight});
    }
    // Across a row the samples run left to right: copies of one column, then at most a
    // couple of blends with the next, then copies of that one.
    segments_.clear();
    reachBegin_.assign(frameW, areaW);
    reachEnd_.assign(frameW, 0);
    for (int o = 0; o < areaW; ++o) {
        const Sample s = SampleAt(o, areaW, frameW, scale);
        if (s.weight == 0 && !segments_.empty() && segments_.back().weight == 0 &&
            segments_.back().x == s.first) {
            ++segments_.back().count;
        } else {
            segments_.push_back({uint16_t(s.first), 1, uint16_t(s.weight)});
        }
        for (int x : {s.first, s.second}) {
            reachBegin_[std::size_t(x)] = std::min(reachBegin_[std::size_t(x)], o);
            reachEnd_[std::size_t(x)] = o + 1;
        }
    }
    // A whole multiple across is only repetition (the segments say the same, more slowly).
    repeat_ = areaW == frameW * scale ? scale : 0;
    cache_.assign(std::size_t(frameH) * std::size_t(areaW), 0);
    std::fill(std::begin(cached_), std::end(cached_), false);
    stale_ = true;
    return true;
}

void Blitter::FindChanges(const uint8_t* frame, const uint8_t* dac, FrameChanges& changes) {
    const int frameW = frameW_, frameH = frameH_;
    changes.count = 0;
    changes.firstColumn = frameW;
    changes.lastColumn = -1;
    if (stale_) {
        std::fill(changes.rows, changes.rows + frameH, true);
        changes.count = frameH;
        changes.firstColumn = 0;
        changes.lastColumn = frameW - 1;
        stale_ = false;
    } else {
        bool colourChanged[256];
        bool anyColour = false;
        for (int i = 0; i < 256; ++i) {
            colourChanged[i] = std::memcmp(dac + 3 * i, shownDac_ + 3 * i, 3) != 0;
            anyColour |= colourChanged[i];
        }
        for (int y = 0; y < frameH; ++y) {
            const uint8_t* row = frame + y * frameW;
            const uint8_t* shown = shownFrame_.data() + y * frameW;
            int first = frameW, last = -1;
            if (std::memcmp(row, shown, frameW) != 0) {
                first = 0;
                while (row[first] == shown[first]) ++first;
                last = frameW - 1;
                while (row[last] == shown[last]) --last;
            }
            if (anyColour) {
                // Only the columns outside what already changed can widen it.
                for (int x = 0; x < std::min(first, frameW); ++x) {
                    if (colourChanged[row[x]]) {
                        first = x;
                        break;
                    }
                }
                for (int x = frameW - 1; x > std::max(last, first - 1); --x) {
                    if (colourChanged[row[x]]) {
                        last = x;
                        break;
                    }
                }
            }
            changes.rows[y] = last >= 0;
            if (last >= 0) {
                ++changes.count;
                changes.firstColumn = std::min(changes.firstColumn, first);
                changes.lastColumn = std::max(changes.lastColumn, last);
            }
        }
    }
    if (changes.count > 0) {
        for (int y = 0; y < frameH; ++y) {
            if (changes.rows[y]) {
                std::memcpy(shownFrame_.data() + y * frameW, frame + y * frameW, frameW);
            }
        }
        std::memcpy(shownDac_, dac, sizeof shownDac_);
    }
}

void Blitter::Draw(const uint8_t* frame, const uint32_t* colours, const FrameChanges& changes,
                   uint8_t* out, int pitch) {
    const int frameW = frameW_, frameH = frameH_;
    spans_.clear();
    drawnLeft_ = drawnRight_ = 0;
    if (changes.count == 0 || w_ == 0) return;
    const bool* changed = changes.rows;
    // Each changed frame row once (and any not in the cache yet): through the palette, then
    // across to the area's width.
    for (int y = 0; y < frameH; ++y) {
        if (!changed[y] && cached_[y]) continue;
        cached_[y] = true;
        const uint8_t* source = frame + y * frameW;
        uint32_t* to = &cache_[std::size_t(y) * std::size_t(w_)];
        switch (repeat_) {
            case 1:
                Repeat<1>(to, source, colours, frameW);
                continue;
            case 2:
                Repeat<2>(to, source, colours, frameW);
                continue;
            case 3:
                Repeat<3>(to, source, colours, frameW);
                continue;
            case 4:
                Repeat<4>(to, source, colours, frameW);
                continue;
            default:
                break;
        }
        uint32_t line[kMaxFrameWidth + 1];
        for (int x = 0; x < frameW; ++x) line[x] = colours[source[x]];
        line[frameW] = line[frameW - 1];
        for (const Segment& s : segments_) {
            if (s.weight == 0) {
                Fill(to, line[s.x], s.count);
                to += s.count;
            } else {
                *to++ = BlendPixel(line[s.x], line[s.x + 1], s.weight);
            }
        }
    }
    // Each output row that depends on a changed frame row, over the columns the changes
    // reach: a copy or a blend of two.
    drawnLeft_ = reachBegin_[std::size_t(std::clamp(changes.firstColumn, 0, frameW - 1))];
    drawnRight_ = reachEnd_[std::size_t(std::clamp(changes.lastColumn, 0, frameW - 1))];
    const int left = drawnLeft_, width = drawnRight_ - drawnLeft_;
    for (int oy = 0; oy < h_; ++oy) {
        const Row& r = rows_[std::size_t(oy)];
        if (!changed[r.first] && !changed[r.second]) continue;
        auto* dest = reinterpret_cast<uint32_t*>(out + std::size_t(y_ + oy) * std::size_t(pitch)) +
                     x_ + left;
        const uint32_t* a = &cache_[std::size_t(r.first) * std::size_t(w_) + std::size_t(left)];
        if (r.weight == 0) {
            std::memcpy(dest, a, std::size_t(width) * 4);
        } else {
            const uint32_t* b =
                &cache_[std::size_t(r.second) * std::size_t(w_) + std::size_t(left)];
            BlendRow(dest, a, b, r.weight, width);
        }
        if (!spans_.empty() && spans_.back().end == oy) {
            spans_.back().end = oy + 1;
        } else {
            spans_.push_back({oy, oy + 1});
        }
    }
}

}  // namespace pc
