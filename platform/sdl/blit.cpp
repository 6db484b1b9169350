/*
 * Resamples a frame of colour indexes into a 32-bit surface. Resize works out which two frame
 * positions every output row and column mixes, and Draw only looks these tables up, so nothing is
 * drawn before the first Resize. FitArea gives the area to pass in; Draw leaves the surface
 * outside it untouched.
 */
#include "platform/sdl/blit.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

// Maps each of `outSize` output positions to the frame positions it blends: the frame is
// first magnified `scale` times by repetition, then linearly to `outSize`.
std::vector<BlitRow> Map(int outSize, int frameSize, int scale) {
    std::vector<BlitRow> map(std::size_t(std::max(outSize, 0)));
    const int magnified = frameSize * scale;
    for (int o = 0; o < outSize; ++o) {
        // Pixel centres are matched, hence the halves. For 200 rows on 480 at scale 2, output row
        // 2 gives f = 1.58: magnified rows 1 and 2, so frame rows 0 and 1 with weight 149.
        double f = (o + 0.5) * magnified / outSize - 0.5;
        f = std::clamp(f, 0.0, double(magnified - 1));
        const int i0 = int(f);
        const int i1 = std::min(i0 + 1, magnified - 1);
        uint32_t weight = uint32_t(std::lround((f - i0) * 256));
        BlitRow row{i0 / scale, i1 / scale, weight};
        // A position that needs one source names it twice with weight 0, so Draw skips the second
        // blend and does not redraw for a row that contributes nothing.
        if (row.first == row.second || weight == 0) {
            row.second = row.first;
            row.weight = 0;
        } else if (weight >= 256) {
            row.first = row.second;
            row.weight = 0;
        }
        map[std::size_t(o)] = row;
    }
    return map;
}

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0 || a == b) return a;
    // Two channels share each multiplication. The weights add up to 256, so a channel reaches at
    // most 255 * 256 = 65280 and cannot carry into its neighbour.
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag =
        ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

void FitArea(int w, int h, int& areaX, int& areaY, int& areaW, int& areaH) {
    areaW = std::min(w, h * 4 / 3);
    areaH = areaW * 3 / 4;
    areaX = (w - areaW) / 2;
    areaY = (h - areaH) / 2;
}

bool Blitter::Resize(int areaX, int areaY, int areaW, int areaH, int frameW, int frameH) {
    if (areaX == x_ && areaY == y_ && areaW == w_ && areaH == h_ && frameW == frameW_ &&
        frameH == frameH_ && !rows_.empty()) {
        return false;
    }
    frameW_ = frameW;
    frameH_ = frameH;
    x_ = areaX;
    y_ = areaY;
    w_ = areaW;
    h_ = areaH;
    // An area smaller than the frame still gets scale 1; 1440x1080 for 320x200 gets min(4, 5) = 4.
    const int scale = std::max(1, std::min(areaW / frameW, areaH / frameH));
    columns_ = Map(areaW, frameW, scale);
    rows_ = Map(areaH, frameH, scale);
    return true;
}

std::vector<std::pair<int, int>> Blitter::Draw(const uint8_t* frame, const uint32_t* colours,
                                               const bool* changed, uint8_t* out, int pitch) const {
    std::vector<std::pair<int, int>> spans;
    for (int oy = 0; oy < h_; ++oy) {
        const BlitRow& r = rows_[std::size_t(oy)];
        if (!changed[r.first] && !changed[r.second]) continue;
        auto* dest =
            reinterpret_cast<uint32_t*>(out + std::size_t(y_ + oy) * std::size_t(pitch)) + x_;
        const uint8_t* a = frame + r.first * frameW_;
        const uint8_t* b = frame + r.second * frameW_;
        for (int ox = 0; ox < w_; ++ox) {
            const BlitRow& c = columns_[std::size_t(ox)];
            uint32_t top = Blend(colours[a[c.first]], colours[a[c.second]], c.weight);
            if (r.weight != 0) {
                const uint32_t bottom = Blend(colours[b[c.first]], colours[b[c.second]], c.weight);
                top = Blend(top, bottom, r.weight);
            }
            dest[ox] = top;
        }
        // Adjacent rows join one span: rows 3, 4 and 7 give [3, 5) and [7, 8).
        if (!spans.empty() && spans.back().second == oy) {
            spans.back().second = oy + 1;
        } else {
            spans.emplace_back(oy, oy + 1);
        }
    }
    return spans;
}

}  // namespace pc
