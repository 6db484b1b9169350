// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The credits backdrop, PICT.3: the power station at night over the lake, dark everywhere
// so that the yellow and green lines of the credits read wherever they pass.
//
// The credits load only entries 0 to 56 (CreditsPalette) over the menu's palette: 16-31 the
// grey of the buildings and the steam, 32-43 the red of the warning lights, 44-56 the lower
// night sky, and the text colours 0-15. From the menu's entries, which stay in the DAC under
// the credits, the lit windows borrow the dim end of the gold (76-91) and the upper night
// sky takes 92-119, spare in the menu. 60, 61, 63 and 64 belong to the credit lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"
#include "generator.h"
#include "layout.h"

namespace {

constexpr Ramp kGrey{16, 16};
constexpr Ramp kRed{32, 12};
constexpr Ramp kNight{44, 13};
constexpr Ramp kMenuSky{92, 28};
constexpr Ramp kMenuGold{76, 16};

constexpr uint8_t kBlack = 0;
constexpr uint8_t kStarDim = 8;     // (21, 21, 21)
constexpr uint8_t kStarBright = 7;  // (42, 42, 42)
constexpr int kHorizon = 150;       // the lake shore

uint8_t Grey(double t) {
    return RampEntry(kGrey, t);
}
uint8_t Window(double t) {
    return RampEntry(kMenuGold, t);
}

// The night sky over 41 entries, a DAC level a step: the menu's spare entries 92-119, which
// stay in the DAC under the credits, from the zenith down, then the credits' own 44-56 to
// the horizon. t runs from 0 at the zenith to 1 at the lightest.
uint8_t SkyEntry(double t) {
    return JoinedRampEntry(kMenuSky, kNight, t);
}

void Sky(Canvas& c) {
    for (int y = 0; y < kHorizon; ++y)
        FillBox(c, 0, y, 320, y + 1, SkyEntry(0.62 * y / (kHorizon - 1.0)));
    Random random{9924};
    for (int i = 0; i < 90; ++i) {
        const int x = RandomInt(random, 320), y = RandomInt(random, 100);
        Pixel(c, x, y, i % 5 ? kStarDim : kStarBright);
    }
    // The moon behind a thin veil, round on the screen: a dim halo, its dark side in a
    // grey just above the sky's, and the lit crescent.
    using namespace layout;
    FillDisc(c, kMoonX, kMoonY, kMoonHalfWidth + 4, SkyEntry(0.75));
    FillDisc(c, kMoonX, kMoonY, kMoonHalfWidth, Grey(0.14));
    Paint(c, kMoonX - kMoonHalfWidth, kMoonY - kMoonHalfWidth, kMoonX + kMoonHalfWidth + 1,
          kMoonY + kMoonHalfWidth + 1, [&](int x, int y) {
              if (GetPixel(c, x, y) != Grey(0.14)) return -1;
              // Lit from the lower left: outside a disc drawn a little up and to the right.
              const double d = ScreenDistance(x, y, kMoonX + 5, kMoonY - 3);
              return d > kMoonHalfWidth - 1 ? int(Grey(d > kMoonHalfWidth + 2 ? 0.62 : 0.5)) : -1;
          });
}

// A plume of steam over a tower's rim at (cx, top), drifting left with the wind: billows
// that grow as they rise, lit from below by the station's lamps. A point of the plume is as
// light as it is near the plume's underside (the lamps' light comes up from below and the
// steam swallows it), warm and light at the undersides, dark above, and all of it dimmer
// the higher it rises into the night. Shaded in whole steps of the ramp, it codes to runs
// and shows no dither grid.
void Steam(Canvas& c, int cx, int top, int footHalf) {
    struct Billow {
        int x, y, rx, ry;
    };
    std::vector<Billow> billows;
    static Canvas plume;
    Clear(plume, 0);
    Random random{uint32_t(cx * 977 + top)};
    for (int i = 0; i < 9; ++i) {
        const int r = footHalf / 2 + 3 + i * 2 + RandomInt(random, 3);
        const Billow b{cx - 2 - i * 5 - RandomInt(random, 4),
                       top - 4 - i * 6 + RandomInt(random, 3), r,
                       layout::RoundHalfHeight(r) * 4 / 5};
        FillEllipse(plume, b.x, b.y, b.rx, b.ry, 1);
        billows.push_back(b);
    }
    Paint(c, cx - 90, top - 80, cx + 40, top + 4, [&](int x, int y) {
        if (!GetPixel(plume, x, y)) return -1;
        int below = 0;
        while (below < 24 && GetPixel(plume, x, y + below + 1)) ++below;
        // The lowest billow over the point gives it its roundness: lighter low in it.
        double round = 0;
        for (const Billow& b : billows) {
            const double u = (x - b.x) / (b.rx + 0.5), v = (y - b.y) / (b.ry + 0.5);
            if (u * u + v * v <= 1) round = std::max(round, 0.5 + 0.5 * v);
        }
        const double height = std::clamp((top - y) / 70.0, 0.0, 1.0);
        const double light = 0.14 + 0.62 * std::exp(-below / 6.0) + 0.24 * round * round;
        return int(Grey(light * (1 - 0.5 * height)));
    });
}

// A cooling tower standing on (cx, base), as tall as TowerHeight makes it, its red light on
// the rim and its steam behind it: the shell lit from below by the station and from the
// right by the hall's windows, its left side in shadow.
void Tower(Canvas& c, int cx, int base, int footHalf) {
    const int height = TowerHeight(footHalf), top = base - height;
    auto half = [&](int y) {
        return int(std::lround(TowerHalfWidth(y, top, base, 0.3, footHalf)));
    };
    // Steam first, so that the tower stands in front of it.
    Steam(c, cx, top, footHalf);
    for (int y = top; y < base; ++y) {
        const int h = half(y);
        const double below = (y - top) / double(height);
        Paint(c, cx - h, y, cx + h + 1, y + 1, [&](int x, int) {
            // Across the shell: the side towards the hall (right) lit, the left in shadow,
            // rounding off in ordered dither; brighter towards the lamps at its foot.
            const double across = (x - cx) / (h + 0.5);
            const double lit = 0.12 + 0.22 * below + 0.16 * std::max(0.0, across + 0.35);
            return int(DitherRamp(kGrey, lit, x, y));
        });
        Pixel(c, cx + h, y, Grey(0.2 + 0.3 * below));
    }
    FillBox(c, cx - half(top), top, cx + half(top) + 1, top + 1, Grey(0.45));
    FillBox(c, cx - 1, top - 2, cx + 2, top, RampEntry(kRed, 1.0));
    Pixel(c, cx, top - 3, RampEntry(kRed, 0.55));
}

// The reactor hall with its rows of lit windows and the chimney with two warning lights.
void Hall(Canvas& c) {
    FillEllipse(c, 190, 112, 26, 16, Grey(0.26));
    FillEllipse(c, 182, 108, 12, 7, Grey(0.34));
    FillBox(c, 150, 112, 260, kHorizon, Grey(0.18));
    FillBox(c, 150, 112, 260, 114, Grey(0.3));
    FillBox(c, 236, 62, 244, kHorizon, Grey(0.24));
    for (int y : {64, 100}) FillBox(c, 236, y, 244, y + 2, RampEntry(kRed, 0.9));
    Random random{57};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 13; ++col) {
            if (RandomInt(random, 4) == 0) continue;  // a dark office
            const int x = 156 + col * 8, y = 120 + row * 7;
            FillBox(c, x, y, x + 4, y + 3, Window(0.08 + 0.05 * RandomInt(random, 3)));
        }
    }
    // A low office block on the left with a single lit floor.
    FillBox(c, 118, 128, 150, kHorizon, Grey(0.14));
    for (int x = 121; x < 148; x += 6) FillBox(c, x, 134, x + 3, 137, Window(0.1));
}

// The hills beyond the station, nearly black against the sky.
void Hills(Canvas& c) {
    for (int x = 0; x < 320; ++x) {
        const int far = 118 + int(7 * std::sin(x / 41.0 + 0.5) + 3 * std::sin(x / 11.0));
        FillBox(c, x, far, x + 1, kHorizon, SkyEntry(0.18));
        const int near = 132 + int(5 * std::sin(x / 29.0 + 2.0) + 2 * std::sin(x / 7.0));
        FillBox(c, x, near, x + 1, kHorizon, SkyEntry(0.06));
    }
}

// The lake: dark water, the shore lights on a road, and their wavering reflections.
void Lake(Canvas& c) {
    for (int y = kHorizon; y < 200; ++y)
        FillBox(c, 0, y, 320, y + 1, SkyEntry(0.22 * (199 - y) / (199.0 - kHorizon)));
    FillBox(c, 0, kHorizon, 320, kHorizon + 2, kBlack);
    Random random{150};
    // Reflections of the lit windows and the warning lights, broken into short streaks.
    for (int y = kHorizon + 3; y < 200; y += 2) {
        const int spread = (y - kHorizon) / 6;
        for (int x = 156; x < 256; x += 8) {
            if (RandomInt(random, 3) == 0) continue;
            const int dx = RandomInt(random, 3) - 1;
            FillBox(c, x + dx, y, x + dx + 3 + spread / 3, y + 1, Window(0.06));
        }
        if (y < kHorizon + 40) {
            FillBox(c, 238 + RandomInt(random, 3) - 1, y, 242, y + 1, RampEntry(kRed, 0.3));
        }
    }
    // Street lamps along the shore road.
    for (int x = 14; x < 320; x += 38) {
        FillBox(c, x, kHorizon - 10, x + 1, kHorizon, Grey(0.1));
        FillBox(c, x - 1, kHorizon - 11, x + 3, kHorizon - 10, Window(0.35));
        for (int y = kHorizon + 4; y < kHorizon + 30; y += 3) {
            FillBox(c, x - 1, y, x + 3, y + 1, Window(0.1));
        }
    }
}

}  // namespace

Bytes MakeCreditsPicture() {
    static Canvas canvas;
    Clear(canvas, kBlack);
    Sky(canvas);
    Hills(canvas);
    Tower(canvas, 54, kHorizon, 26);
    Tower(canvas, 104, kHorizon, 21);
    Tower(canvas, 292, kHorizon, 18);
    Hall(canvas);
    Lake(canvas);
    return EncodeCanvas(canvas, kPict3);
}
