// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Figures of the window's CPU blit: the time to draw a whole frame, and the menu's fire band
// (frame rows 42 to 77, columns 52 to 277: what changes from one menu frame to the next), at
// 1x, 3x and a 4K screen's 4:3 area; the median of 15 rounds of 20 draws each, on one core.
// Usage: bench_blit
#include "platform/hosts/sdl/blit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
    std::mt19937 random(1);
    std::vector<uint8_t> frame(64000);
    for (uint8_t& p : frame) p = uint8_t(random());
    uint32_t colours[256];
    for (uint32_t& c : colours) c = 0xFF000000u | (random() & 0xFCFCFCu);
    pc::FrameChanges whole = {{}, 200, 0, 319}, band = {{}, 36, 52, 277};
    std::fill(std::begin(whole.rows), std::end(whole.rows), true);
    std::fill(band.rows + 42, band.rows + 78, true);
    const int sizes[][2] = {{320, 240}, {960, 720}, {2880, 2160}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<uint32_t> surface(std::size_t(w) * std::size_t(h));
        pc::Blitter blitter;
        blitter.Resize(0, 0, w, h);
        double ms[2];
        for (int which = 0; which < 2; ++which) {
            const pc::FrameChanges& changed = which == 0 ? whole : band;
            std::vector<double> rounds;
            for (int round = 0; round < 15; ++round) {
                const double start = Seconds();
                for (int i = 0; i < 20; ++i) {
                    blitter.Draw(frame.data(), colours, changed,
                                 reinterpret_cast<uint8_t*>(surface.data()), w * 4);
                }
                rounds.push_back((Seconds() - start) / 20 * 1000);
            }
            std::sort(rounds.begin(), rounds.end());
            ms[which] = rounds[rounds.size() / 2];
        }
        std::printf("blit %dx%d: whole frame %.3f ms, the menu's fire band %.3f ms (median)\n", w,
                    h, ms[0], ms[1]);
    }
}
