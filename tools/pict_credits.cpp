// The credits backdrop, PICT.3: the power station at night over the lake, dark everywhere
// so that the yellow and green lines of the credits read wherever they pass.
//
// The credits load only entries 0 to 56 (CreditsPalette) over the menu's palette: 16-31 the
// grey of the buildings and the steam, 32-43 the red of the warning lights, 44-56 the lower
// night sky, and the text colours 0-15. From the menu's entries, which stay in the DAC under
// the credits, the lit windows borrow the dim end of the gold (76-91) and the upper night
// sky takes 92-119, spare in the menu. 60, 61, 63 and 64 belong to the credit lines.
#include <cmath>

#include "draw.h"
#include "generator.h"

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
    // The moon behind a thin veil: a dim halo, the disc, its dark side.
    FillDisc(c, 268, 30, 14, SkyEntry(0.75));
    FillDisc(c, 268, 30, 10, Grey(0.52));
    FillDisc(c, 273, 27, 9, SkyEntry(0.75));
}

// A plume of steam over a tower's rim at (cx, top), drifting left with the wind: puffs that
// grow as they rise, lit from below by the station's lamps, light grey at their undersides
// and darker on top, fading into the night the higher they are, shaded in ordered dither.
void Steam(Canvas& c, int cx, int top, int footHalf) {
    for (int i = 4; i >= 0; --i) {
        const int r = footHalf / 2 + 4 + i * 3, ry = r * 2 / 3;
        const int px = cx - 3 - i * 7, py = top - 5 - i * 8;
        const double fade = 1.0 - 0.1 * i;
        Paint(c, px - r, py - ry, px + r + 1, py + ry + 1, [&](int x, int y) {
            const double u = (x - px) / (r + 0.5), v = (y - py) / (ry + 0.5);
            if (u * u + v * v > 1.0) return -1;
            const double below = 0.5 + 0.5 * v;  // 0 at the puff's top, 1 at its underside
            return int(DitherRamp(kGrey, fade * (0.26 + 0.36 * below * below), x, y));
        });
    }
}

// A cooling tower standing on (cx, base), its shadow side to the right, a red light on the
// rim and its steam.
void Tower(Canvas& c, int cx, int base, int height, int footHalf) {
    const int top = base - height;
    auto half = [&](int y) {
        return int(std::lround(TowerHalfWidth(y, top, base, 0.3, footHalf)));
    };
    // Steam first, so that the tower stands in front of it.
    Steam(c, cx, top, footHalf);
    for (int y = top; y < base; ++y) {
        const int h = half(y);
        const int width = 2 * h;
        FillBox(c, cx - h, y, cx - h + width / 3, y + 1, Grey(0.32));
        FillBox(c, cx - h + width / 3, y, cx + h + 1, y + 1, Grey(0.2));
    }
    FillBox(c, cx - half(top), top, cx + half(top) + 1, top + 1, Grey(0.4));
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
    Tower(canvas, 54, kHorizon, 70, 24);
    Tower(canvas, 104, kHorizon, 58, 20);
    Hall(canvas);
    Tower(canvas, 292, kHorizon, 50, 17);
    Lake(canvas);
    return EncodeCanvas(canvas, 9924, "PICT.3");
}
