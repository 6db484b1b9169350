// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.1, the game board (raw): the reactor's control panel in brushed steel, the score
// window at the top left, the countdown display, and the four big signal lamps, round on
// the 4:3 screen, each a glow of 20 rings in its own 20 palette entries, so that the game
// lights the whole glass by rewriting them; the rings are of equal area, so the bright
// entries near the centre cover a wide core of the glass.
#include <cmath>
#include <string_view>

#include "draw.h"
#include "layout.h"

namespace {

// Board palette entries (graphics/palettes.cpp).
constexpr Ramp kSteel{111, -31};  // 111 black .. 81 light grey
constexpr Ramp kCool{112, 32};    // blue-grey shadows
constexpr Ramp kAmber{144, 16};
constexpr Ramp kPhosphor{160, 16};
constexpr Ramp kWarning{176, 16};
constexpr uint8_t kScoreBox = 254;
constexpr uint8_t kWhite = 255;

struct Lamp {
    int first;  // the lamp's first (brightest) entry
    std::string_view label;
};
constexpr Lamp kLamps[4] = {{1, "PUN"}, {21, "VIHR"}, {41, "SIN"}, {61, "KELT"}};

using layout::kLampHalfWidth;
using layout::kLampY;
using layout::LampX;

void DrawPanel(Canvas& c) {
    // Brushed steel: a light falling from the top, and long streaks along the rows that
    // the brush left, two or more rows tall each so that no row alternates with the next.
    Paint(c, 0, 0, 320, 200, [&](int x, int y) {
        const double streak = ValueNoise(0x5354, x / 9.0, y / 3.0, 1.0) - 0.5;
        const double grain = ValueNoise(0x4752, x / 2.5, y / 2.0, 1.0) - 0.5;
        return int(DitherRamp(kSteel, 0.6 - 0.2 * y / 199.0 + 0.07 * streak + 0.025 * grain, x, y));
    });
    // Seams between the panel's plates and their rivets.
    for (int y : {48, 84}) {
        FillBox(c, 0, y, 320, y + 1, RampEntry(kSteel, 0.05));
        FillBox(c, 0, y + 1, 320, y + 2, RampEntry(kSteel, 0.85));
    }
    for (int y : {4, 43, 53, 89, 193})
        for (int x = 6; x < 320; x += 52) {
            FillDisc(c, x, y, 2, RampEntry(kSteel, 0.3));
            Pixel(c, x - 1, y - 1, RampEntry(kSteel, 0.95));
            Pixel(c, x + 1, y + 1, RampEntry(kSteel, 0.1));
        }
}

void DrawScoreWindow(Canvas& c) {
    // The sunken window around the score box, its caption above it.
    SunkenBox(c, 0, 29, 45, 48, RampEntry(kSteel, 0.05), RampEntry(kSteel, 0.95),
              RampEntry(kPhosphor, 0.0));
    FillBox(c, 3, 32, 42, 45, kScoreBox);
    FillBox(c, 0, 14, 62, 27, RampEntry(kCool, 0.15));
    FrameBox(c, 0, 14, 62, 27, RampEntry(kCool, 0.45));
    GameText(c, "PISTEET", 3, 15, uint8_t(kAmber.first + 14));
}

void DrawHeader(Canvas& c) {
    // The station's name plate at the top right.
    MetalPanel(c, 70, 8, 316, 40, kCool, 2);
    constexpr std::string_view kTitle = "KALVON LAAKSON REAKTORI";
    int x = 70 + (246 - GameTextWidth(kTitle)) / 2;
    GameText(c, kTitle, x + 1, 11, uint8_t(kCool.first));
    GameText(c, kTitle, x, 10, uint8_t(kAmber.first + 14));
    constexpr std::string_view kSub = "HALYTYSSARJA";
    x = 70 + (246 - GameTextWidth(kSub)) / 2;
    GameText(c, kSub, x, 24, uint8_t(kWarning.first + 14));
    GameUmlaut(c, x + 8, 24, uint8_t(kWarning.first + 14));
}

void DrawCountdown(Canvas& c) {
    // The countdown display: the game draws its digits on rows 66-74 from x 64 to 250 and
    // erases them by copying these rows back, so the inside is one plain dark colour.
    SunkenBox(c, 56, 60, 260, 81, RampEntry(kSteel, 0.05), RampEntry(kSteel, 0.95),
              RampEntry(kPhosphor, 0.0));
    FrameBox(c, 57, 61, 259, 80, RampEntry(kPhosphor, 0.25));
    // Small indicator lights beside it.
    for (int i = 0; i < 3; ++i) {
        FillDisc(c, 20 + i * 10, 70, 3, RampEntry(kSteel, 0.05));
        FillDisc(c, 20 + i * 10, 70, 2, RampEntry(i == 0 ? kWarning : kPhosphor, 0.7));
        Pixel(c, 19 + i * 10, 69, RampEntry(i == 0 ? kWarning : kPhosphor, 1.0));
    }
    for (int i = 0; i < 5; ++i) {
        FillBox(c, 270 + i * 9, 62, 276 + i * 9, 80, RampEntry(kSteel, 0.1));
        int level = 64 + ((i * 7) % 5) * 3;
        FillBox(c, 271 + i * 9, level, 275 + i * 9, 79, RampEntry(kAmber, 0.6));
    }
}

void DrawLamp(Canvas& c, int i) {
    const Lamp& lamp = kLamps[i];
    const int cx = LampX(i), cy = kLampY, r = kLampHalfWidth;
    // The bezel, round on the screen: a dark shadow, a steel ring lit from the top left, a
    // black gap.
    FillDisc(c, cx + 2, cy + 3, r + 6, RampEntry(kSteel, 0.02));
    Paint(c, cx - r - 6, cy - r - 6, cx + r + 7, cy + r + 7, [&](int x, int y) {
        const double d = ScreenDistance(x, y, cx, cy);
        if (d > r + 5.5 || d < r + 0.5) return -1;
        const double dx = x - cx, dy = (y - cy) * layout::kPixelAspect;
        const double light = 0.5 - 0.45 * (dx + dy) / (1.414 * d);
        return int(DitherRamp(kSteel, light, x, y));
    });
    // The glass: 20 rings, the brightest entry in the centre, the rim in the last, each
    // ring as large as the next, so a wide core of the glass glows when the lamp is lit.
    RadialDisc(c, cx, cy, r, {lamp.first, 20}, 0, 1, 20, 2.0);
    // The glint of the light over the panel on the glass: a small white highlight high on
    // the side towards the light, white whether the lamp is lit or not.
    FillBox(c, cx - 14, cy - 15, cx - 11, cy - 14, kWhite);
    FillBox(c, cx - 17, cy - 14, cx - 12, cy - 13, kWhite);
    FillBox(c, cx - 19, cy - 13, cx - 16, cy - 11, kWhite);
    // The label plate below.
    int width = GameTextWidth(lamp.label);
    int px = cx - width / 2;
    SunkenBox(c, px - 5, 170, px + width + 4, 184, RampEntry(kSteel, 0.05), RampEntry(kSteel, 0.95),
              RampEntry(kCool, 0.08));
    GameText(c, lamp.label, px, 171, uint8_t(kAmber.first + 14));
}

void DrawHazardStripe(Canvas& c) {
    Paint(c, 0, 190, 320, 200, [&](int x, int y) {
        return int(((x + y) / 6) % 2 ? RampEntry(kAmber, 0.85) : RampEntry(kSteel, 0.02));
    });
    FillBox(c, 0, 189, 320, 190, RampEntry(kSteel, 0.0));
}

}  // namespace

Bytes MakeBoardPicture() {
    static Canvas canvas;
    DrawPanel(canvas);
    DrawHeader(canvas);
    DrawScoreWindow(canvas);
    DrawCountdown(canvas);
    for (int i = 0; i < 4; ++i) DrawLamp(canvas, i);
    DrawHazardStripe(canvas);
    return Bytes(canvas.pixels, canvas.pixels + sizeof canvas.pixels);
}
