// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.5, the opening picture: the makers' emblem and names in chrome and gold on black,
// a glowing horizon with a floor of glowing lines below it, and on the floor the word
// ESITTÄÄ (presents) in the horizon's ice blue. It fades in from black to the intro
// palette. The budget (7747 bytes) asks for flat rows and clean shapes; the big letters go
// without an outline ring, which on black would cost a thousand bytes and not be seen.
#include <cmath>
#include <string_view>

#include "draw.h"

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
    // A steel ring with a lynx's eye in it: a gold almond and a red slit pupil.
    for (int y = cy - 26; y <= cy + 26; ++y)
        for (int x = cx - 26; x <= cx + 26; ++x) {
            double d = std::hypot(x - cx, y - cy);
            if (d > 26.5) continue;
            if (d > 21.5) {
                Pixel(c, x, y, RampEntry(kChrome, 0.95 - 0.7 * (y - cy + 26) / 52.0));
            } else if (d > 20.5) {
                Pixel(c, x, y, 0);
            }
        }
    for (int y = cy - 12; y <= cy + 12; ++y) {
        double h = 1.0 - std::abs(y - cy) / 12.5;
        int half = int(20 * std::sqrt(h));
        FillBox(c, cx - half, y, cx + half + 1, y + 1,
                RampEntry(kGold, 0.95 - 0.6 * (y - cy + 12) / 24.0));
    }
    FillEllipse(c, cx, cy, 3, 10, RampEntry(kRed, 0.9));
    FillEllipse(c, cx, cy, 1, 8, 0);
    Pixel(c, cx - 5, cy - 5, 255);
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

    DrawEmblem(canvas, 160, 40);

    // The names: chrome and gold, their letters' own shade pixels a darker tone of each.
    constexpr std::string_view kFirst = "VAPOR LYNX";
    BigText(canvas, kFirst, Centred(kFirst, 3), 76, 3, kSpare, RampEntry(kChrome, 0.25));
    RecolourRows(canvas, 0, 76, 320, 103, kSpare, kChrome, 1.0, 0.35);

    constexpr std::string_view kSecond = "KVARTON";
    BigText(canvas, kSecond, Centred(kSecond, 2), 110, 2, kSpare, RampEntry(kGold, 0.3));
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
    }

    // ESITTAA, presents, with its two dotted A's, in the horizon's ice blue over the floor.
    constexpr std::string_view kPresents = "ESITTAA";
    const int x = Centred(kPresents, 2), y = 164;
    BigText(canvas, kPresents, x, y, 2, kSpare, RampEntry(kGlow, 0.35), 0);
    for (int a : {5, 6}) BigUmlaut(canvas, x + 16 * a, y, 2, kSpare);
    RecolourRows(canvas, 0, y - 4, 320, y + 18, kSpare, kGlow, 1.0, 0.6);
    return EncodeCanvas(canvas, 7747, "PICT.5");
}
