// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.5, the opening picture: the makers' emblem and names in chrome and gold on black,
// a glowing horizon with a floor of glowing lines below it, and on the floor the word
// ESITTÄÄ (presents) in the horizon's ice blue. It fades in from black to the intro
// palette. The emblem's ring is round on the 4:3 screen. The budget (7747 bytes) asks for
// flat rows and clean shapes: the big letters are outlined in a dark tone of their own
// colour instead of carrying the font's shade pixels, which cost more than the outline and
// go muddy at 3x.
#include <cmath>
#include <string_view>

#include "draw.h"
#include "layout.h"

namespace {

// Intro palette entries (graphics/palettes.cpp).
constexpr Ramp kChrome{32, 64};
constexpr Ramp kGold{96, 64};
constexpr Ramp kGlow{160, 64};
constexpr Ramp kRed{232, 23};
constexpr uint8_t kSpare = 250;  // a placeholder colour, recoloured before coding

int Centred(std::string_view text, int scale) {
    return (320 - BigTextWidth(text, scale)) / 2;
}

void DrawEmblem(Canvas& c, int cx, int cy) {
    // A steel ring with a lynx's eye in it, round on the screen: a gold almond and a red
    // slit pupil.
    const int r = layout::kEmblemHalfWidth;
    const int rows = layout::RoundHalfHeight(r);
    for (int y = cy - rows; y <= cy + rows; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const double d = ScreenDistance(x, y, cx, cy);
            if (d > r + 0.5) continue;
            if (d > r - 4.5) {
                Pixel(c, x, y, RampEntry(kChrome, 0.95 - 0.7 * (y - cy + rows) / (2.0 * rows)));
            } else if (d > r - 5.5) {
                Pixel(c, x, y, 0);
            }
        }
    const int almond = layout::RoundHalfHeight(12);
    for (int y = cy - almond; y <= cy + almond; ++y) {
        const double h = 1.0 - std::abs(y - cy) / (almond + 0.5);
        const int half = int(20 * std::sqrt(h));
        FillBox(c, cx - half, y, cx + half + 1, y + 1,
                RampEntry(kGold, 0.95 - 0.6 * (y - cy + almond) / (2.0 * almond)));
    }
    FillEllipse(c, cx, cy, 3, 8, RampEntry(kRed, 0.9));
    FillEllipse(c, cx, cy, 1, 6, 0);
    Pixel(c, cx - 5, cy - 4, 255);
}

// A glowing line across the picture on row y: brightest at x = 160, fading towards both
// ends; the glow steps in twelfths of the ramp, so the row codes to a few runs instead of
// a byte a pixel.
void GlowLine(Canvas& c, int y, double peak, double reach) {
    for (int x = 0; x < 320; x += 4) {
        const double t = 1.0 - std::abs(x + 2 - 160) / (160.0 * reach);
        const double level = std::round(peak * t * t * 12) / 12;  // in twelfths: longer runs
        if (t > 0) FillBox(c, x, y, x + 4, y + 1, RampEntry(kGlow, level));
    }
}

}  // namespace

Bytes MakeIntroPicture() {
    static Canvas canvas;
    Clear(canvas, 0);

    DrawEmblem(canvas, layout::kEmblemX, layout::kEmblemY);

    // The names: chrome and gold, outlined in a dark blue and a dark gold.
    constexpr std::string_view kFirst = "VAPOR LYNX";
    BigText(canvas, kFirst, Centred(kFirst, 3), 76, 3, kSpare, kSpare, RampEntry(kGlow, 0.3));
    RecolourRows(canvas, 0, 76, 320, 103, kSpare, kChrome, 1.0, 0.35);

    constexpr std::string_view kSecond = "KVARTON";
    BigText(canvas, kSecond, Centred(kSecond, 2), 110, 2, kSpare, kSpare, RampEntry(kGold, 0.12));
    RecolourRows(canvas, 0, 110, 320, 128, kSpare, kGold, 1.0, 0.45);
    // Small gold diamonds on both sides of the second name.
    for (int dx : {-80, 80})
        FillPolygon(canvas, {{160 + dx, 116}, {163 + dx, 119}, {160 + dx, 122}, {157 + dx, 119}},
                    RampEntry(kGold, 0.8));

    // The horizon, glowing brightest in the middle, and below it a floor of lines that close
    // in towards it as they recede, dimmer and shorter the farther they are.
    constexpr int kHorizon = 140;
    GlowLine(canvas, kHorizon - 1, 0.45, 0.35);
    GlowLine(canvas, kHorizon, 1.0, 1.0);
    GlowLine(canvas, kHorizon + 1, 0.5, 0.5);
    for (int k = 1; k <= 8; ++k) {
        const int y = kHorizon + 2 + int(std::lround(58.0 * k * k / 64.0));
        GlowLine(canvas, y, 0.75 - 0.06 * k, 0.45 + 0.07 * k);
        // The nearer lines are wider: a dimmer second row under each.
        if (k >= 4) GlowLine(canvas, y + 1, 0.5 - 0.04 * k, 0.45 + 0.07 * k);
    }

    // ESITTAA, presents, with its two dotted A's, white fading into the horizon's ice blue,
    // outlined in a dark blue and set into the floor: the lines stop short of the letters,
    // so that they stand clear instead of running into them.
    constexpr std::string_view kPresents = "ESITTAA";
    const int x = Centred(kPresents, 2), y = 164;
    static Canvas letters;
    Clear(letters, 0);
    BigText(letters, kPresents, x, y, 2, 1, 1);
    for (int a : {5, 6}) BigUmlaut(letters, x + 16 * a, y, 2, 1);
    Paint(canvas, x - 4, y - 8, x + BigTextWidth(kPresents, 2) + 4, y + 22, [&](int px, int py) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (GetPixel(letters, px + dx, py + dy)) return 0;
        return -1;
    });
    Paint(canvas, x - 2, y - 6, x + BigTextWidth(kPresents, 2) + 2, y + 20, [&](int px, int py) {
        if (GetPixel(letters, px, py)) return int(kSpare);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (GetPixel(letters, px + dx, py + dy)) return int(RampEntry(kGlow, 0.3));
        return -1;
    });
    RecolourRows(canvas, 0, y - 4, 320, y + 18, kSpare, kGlow, 1.0, 0.62);
    return EncodeCanvas(canvas, kPict5);
}
