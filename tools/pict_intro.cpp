// PICT.5, the opening picture: the makers' emblem and names in chrome and gold on black,
// over a thin glowing horizon, and the word ESITTÄÄ (presents). It fades in from black to
// the intro palette. The budget (7747 bytes) asks for flat rows and clean shapes.
#include <cmath>
#include <string_view>

#include "draw.h"

namespace {

// Intro palette entries (graphics/palettes.cpp).
constexpr Ramp kGrey{31, -16};  // 31 black .. 16 light grey
constexpr Ramp kChrome{32, 64};
constexpr Ramp kGold{96, 64};
constexpr Ramp kGlow{160, 32};  // its lower half: single pixels below C0h code in one byte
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

}  // namespace

Bytes MakeIntroPicture() {
    static Canvas canvas;
    Clear(canvas, 0);

    DrawEmblem(canvas, 160, 44);

    constexpr std::string_view kFirst = "VAPOR LYNX";
    BigText(canvas, kFirst, Centred(kFirst, 3), 82, 3, kSpare, RampEntry(kChrome, 0.25),
            RampEntry(kChrome, 0.05));
    RecolourRows(canvas, 0, 82, 320, 109, kSpare, kChrome, 1.0, 0.35);

    constexpr std::string_view kSecond = "KVARTON";
    BigText(canvas, kSecond, Centred(kSecond, 2), 116, 2, kSpare, RampEntry(kGold, 0.3),
            RampEntry(kGold, 0.05));
    RecolourRows(canvas, 0, 116, 320, 134, kSpare, kGold, 1.0, 0.45);
    // Small gold diamonds on both sides of the second name.
    for (int dx : {-80, 80})
        FillPolygon(canvas, {{160 + dx, 122}, {163 + dx, 125}, {160 + dx, 128}, {157 + dx, 125}},
                    RampEntry(kGold, 0.8));

    // The horizon: a thin line that glows brightest in the middle.
    for (int x = 0; x < 320; ++x) {
        double t = 1.0 - std::abs(x - 160) / 160.0;
        Pixel(canvas, x, 146, RampEntry(kGlow, t * t));
        if (t > 0.9) Pixel(canvas, x, 145, RampEntry(kGlow, (t - 0.8) * 3.0));
        if (t > 0.8) Pixel(canvas, x, 147, RampEntry(kGlow, (t - 0.8) * 3.0));
    }

    constexpr std::string_view kPresents = "ESITTAA";
    int x = Centred(kPresents, 1);
    GameText(canvas, kPresents, x, 158, 16);
    GameUmlaut(canvas, x + 40, 158, 16);
    GameUmlaut(canvas, x + 48, 158, 16);
    RecolourRows(canvas, 0, 159, 320, 168, 16, kGrey, 1.0, 0.6);
    return EncodeCanvas(canvas, 7747, "PICT.5");
}
