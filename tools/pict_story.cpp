// The two story pictures, both in AnimationPalette: PICT.7, the peaceful Kalvo valley on a
// summer day with the power station behind the fields, where the person waves at (211, 101)
// and the tractor ploughs to and fro on rows 106 to 116 between x 78 and 123; and PICT.8,
// the station's control room at the moment of alarm, its four lamps waiting for the player.
//
// The entries used are the story ramps of AnimationPalette: 86-109 and 6-23 the day sky,
// 25-27 sun, 31-53 grass, 55-85 concrete, 110-133 soil, 136-140 glass, 142-173 steam,
// 174-201 amber, 215-223 warning red, 232-254 forest green, 1-3 the caption's reds (the
// control room's alarm), and 4 and 5, the dark greys that keep their colour in the flash.
// The sprites' eleven colours (18h, 1Ch, 1Eh, 36h, 86h, 87h, 8Dh, CAh, D1h, D4h, D6h) stay
// out of the backgrounds so that the sprites stand out.
//
// The flash turns everything but entries 0 to 5 white: the outlines of the towers, the
// reactor, the farm and the horizon are drawn in 4 so that the valley remains as a dark
// drawing on white behind the caption.
#include <algorithm>
#include <cmath>

#include "draw.h"
#include "generator.h"

namespace {

constexpr Ramp kUpperSky{86, 24};
constexpr Ramp kDaySky{6, 18};
constexpr Ramp kGrass{31, 23};
constexpr Ramp kConcrete{55, 31};
constexpr Ramp kSoil{110, 24};
constexpr Ramp kGlass{136, 5};
constexpr Ramp kSteam{142, 32};
constexpr Ramp kAmber{174, 28};
constexpr Ramp kWarning{215, 9};
constexpr Ramp kForest{232, 23};
constexpr uint8_t kPaleYellow = 25;   // the sun's palest yellow
constexpr uint8_t kOutline = 4;       // dark grey, kept by the flash
constexpr uint8_t kOutlineLight = 5;  // mid dark grey, kept by the flash

// Rows of one colour each, the ramp running from t0 at y1 to t1 at y2 - 1: bands instead
// of dithering, which the coded sizes could not afford over whole skies.
void Bands(Canvas& c, int x1, int y1, int x2, int y2, Ramp ramp, double t0, double t1) {
    const double span = std::max(1, y2 - y1 - 1);
    for (int y = y1; y < y2; ++y) {
        FillBox(c, x1, y, x2, y + 1, RampEntry(ramp, t0 + (t1 - t0) * (y - y1) / span));
    }
}

// The day sky: 42 entries from the zenith to the horizon, the night-sky entries 86-109
// for its upper part and 6-23 below them, one colour a row. A step between two of them is
// one DAC level, as smooth as the palette goes, so the sky needs no dithering.
uint8_t SkyEntry(double t) {
    return JoinedRampEntry(kUpperSky, kDaySky, t);
}

void Sky(Canvas& c, int y1, int y2) {
    for (int y = y1; y < y2; ++y)
        FillBox(c, 0, y, 320, y + 1, SkyEntry((y - y1) / (y2 - y1 - 1.0)));
}

// A hedgerow across the fields on rows y - 1 to y + 1: bushes in dark greens, lit on top,
// some of them a row taller; the tones change every few pixels, so the rows code to runs.
void Hedgerow(Canvas& c, int y, uint32_t seed) {
    for (int x = 0; x < 320; ++x) {
        const bool tall = ValueNoise(seed, x, 0, 7) > 0.62;
        for (int row = tall ? y - 2 : y - 1; row <= y + 1; ++row) {
            const double leaf = ValueNoise(seed + 1, x, row * 5.0, 5);
            const double lit = row == (tall ? y - 2 : y - 1) ? 0.12 : 0.0;
            const double t = lit + (row == y + 1 ? 0.02 : 0.1) + (leaf > 0.55 ? 0.12 : 0.0);
            Pixel(c, x, row, RampEntry(kGrass, t));
        }
    }
}

// A cloud: a few overlapping ellipses, lit on top and grey underneath.
void Cloud(Canvas& c, int x, int y, int size) {
    const uint8_t shade = RampEntry(kSteam, 0.55), light = RampEntry(kSteam, 0.92);
    FillEllipse(c, x, y + 2, size * 2, size / 2 + 2, shade);
    FillEllipse(c, x - size, y, size, size / 2 + 1, light);
    FillEllipse(c, x + size / 2, y - 2, size + 2, size / 2 + 2, light);
    FillEllipse(c, x + size + 3, y + 1, size - 2, size / 2, light);
}

// A hyperbolic cooling tower standing on (cx, base), `height` tall: wide at the foot,
// narrow at its waist two thirds up, flaring a little to the rim. Lit from the left.
void CoolingTower(Canvas& c, int cx, int base, int height, int footHalf) {
    const int top = base - height;
    auto half = [&](int y) { return TowerHalfWidth(y, top, base, 0.32, footHalf); };
    for (int y = top; y < base; ++y) {
        const int h = int(std::lround(half(y)));
        const int left = cx - h, right = cx + h;
        const int width = right - left;
        // Three vertical tones, the lit side, the face and the shadow, each giving way to
        // the next over a few pixels of ordered dither, so the shell looks round.
        const uint8_t tones[3] = {RampEntry(kConcrete, 0.86), RampEntry(kConcrete, 0.70),
                                  RampEntry(kConcrete, 0.48)};
        Paint(c, left, y, right + 1, y + 1, [&](int x, int) {
            const double u = (x - left + 0.5) / (width + 1);
            const double v =
                std::clamp((u - 0.17) / 0.14, 0.0, 1.0) + std::clamp((u - 0.52) / 0.14, 0.0, 1.0);
            const int low = std::min(1, int(v));
            return int(tones[v - low > BayerThreshold(x, y) ? low + 1 : low]);
        });
        Pixel(c, left, y, kOutline);
        Pixel(c, right, y, kOutline);
    }
    // The rim, a dark band with the inside showing, and a stain band low down.
    FillBox(c, cx - int(half(top)), top, cx + int(half(top)) + 1, top + 1, kOutline);
    FillBox(c, cx - int(half(top)) + 1, top + 1, cx + int(half(top)), top + 2,
            RampEntry(kConcrete, 0.25));
    for (int y = base - 5; y < base - 3; ++y) {
        const int h = int(std::lround(half(y)));
        FillBox(c, cx - h + 1, y, cx + h, y + 1, RampEntry(kConcrete, 0.40));
    }
}

// Steam rising from a tower rim at (x, y) and drifting to the right with the wind.
void Steam(Canvas& c, int x, int y, int width) {
    const uint8_t shade = RampEntry(kSteam, 0.50), mid = RampEntry(kSteam, 0.75),
                  light = RampEntry(kSteam, 0.97);
    for (int i = 0; i < 6; ++i) {
        const int px = x + i * 5 + i * i;
        const int py = y - 6 - i * 6;
        const int r = width / 2 + i * 3;
        FillEllipse(c, px + 2, py + 2, r, r * 2 / 3, shade);
        FillEllipse(c, px, py, r, r * 2 / 3, i < 2 ? light : mid);
        FillEllipse(c, px - r / 3, py - 1, r / 2, r / 3, light);
    }
}

// The farm on the left: a red barn with a grey roof and a white door frame.
void Farm(Canvas& c) {
    const uint8_t wall = RampEntry(kWarning, 0.45), wallShade = RampEntry(kWarning, 0.25);
    FillPolygon(c, {{8, 84}, {30, 70}, {52, 84}}, RampEntry(kConcrete, 0.35));
    FillBox(c, 12, 84, 48, 100, wall);
    FillBox(c, 40, 84, 48, 100, wallShade);
    FillBox(c, 24, 88, 36, 100, RampEntry(kSoil, 0.2));
    FrameBox(c, 24, 88, 36, 100, RampEntry(kSteam, 0.95));
    Line(c, 8, 84, 30, 70, kOutline);
    Line(c, 30, 70, 52, 84, kOutline);
    FrameBox(c, 12, 84, 48, 100, kOutline);
    // A silo.
    FillBox(c, 52, 76, 60, 100, RampEntry(kConcrete, 0.62));
    FillEllipse(c, 56, 76, 4, 3, RampEntry(kConcrete, 0.75));
    FrameBox(c, 52, 76, 60, 100, kOutline);
}

// A leafy tree: a trunk and a round crown, lit from the upper left.
void Tree(Canvas& c, int x, int base, int size) {
    FillBox(c, x - 1, base - size, x + 2, base, RampEntry(kSoil, 0.15));
    FillDisc(c, x, base - size - size / 2, size, RampEntry(kForest, 0.55));
    FillDisc(c, x - size / 3, base - size - size * 2 / 3, size / 2, RampEntry(kForest, 0.85));
}

// The reactor hall with its dome and the chimney between the towers.
void Reactor(Canvas& c) {
    FillBox(c, 226, 56, 232, 92, RampEntry(kSteam, 0.95));
    for (int y = 56; y < 92; y += 8) FillBox(c, 226, y, 232, y + 4, RampEntry(kWarning, 0.7));
    FrameBox(c, 226, 56, 232, 92, kOutline);
    FillEllipse(c, 214, 74, 18, 12, RampEntry(kConcrete, 0.78));
    FillEllipse(c, 220, 74, 12, 11, RampEntry(kConcrete, 0.62));
    FillBox(c, 192, 74, 238, 94, RampEntry(kConcrete, 0.66));
    FillBox(c, 222, 74, 238, 94, RampEntry(kConcrete, 0.50));
    for (int x = 196; x < 220; x += 6) FillBox(c, x, 80, x + 3, 84, RampEntry(kGlass, 0.3));
    FrameBox(c, 192, 74, 238, 94, kOutline);
}

uint8_t HillColour(double t) {
    return RampEntry(kForest, t);
}

void DrawValley(Canvas& c) {
    // Sky, sun and clouds.
    Sky(c, 0, 80);
    FillDisc(c, 56, 26, 12, 27);
    FillDisc(c, 56, 26, 10, 26);
    FillDisc(c, 55, 25, 8, kPaleYellow);
    Cloud(c, 120, 20, 10);
    Cloud(c, 178, 34, 7);
    Cloud(c, 24, 50, 6);

    // Far hills, then the near wooded ridge, each with a dark line along its top.
    for (int x = 0; x < 320; ++x) {
        const int far = 62 + int(6 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1.0));
        FillBox(c, x, far, x + 1, 92, HillColour(0.45));
        // The haze of the distance on the far crest, fading into the hill in ordered dither.
        for (int y = far + 1; y < far + 4; ++y) {
            Pixel(c, x, y, DitherRamp(kForest, 0.45 + 0.25 * (far + 4 - y) / 3.0, x, y));
        }
        Pixel(c, x, far, kOutlineLight);
    }
    for (int x = 0; x < 320; ++x) {
        const int ridge = 76 + int(4 * std::sin(x / 23.0 + 2.0) + 2 * std::sin(x / 7.0));
        FillBox(c, x, ridge, x + 1, 94, HillColour(0.2));
    }

    // The power station behind the fields: two towers, steam, the reactor hall.
    Steam(c, 260, 34, 14);
    Steam(c, 298, 44, 10);
    CoolingTower(c, 262, 94, 60, 22);
    CoolingTower(c, 300, 94, 48, 18);
    Reactor(c);
    Farm(c);
    Tree(c, 70, 100, 6);
    Tree(c, 84, 99, 5);
    Tree(c, 176, 98, 5);
    // Two birds over the fields.
    for (int b = 0; b < 2; ++b) {
        const int x = 150 + b * 14, y = 52 + b * 5;
        Line(c, x - 3, y - 2, x, y, kOutlineLight);
        Line(c, x, y, x + 3, y - 2, kOutlineLight);
    }

    // The fields: a meadow behind, then a patchwork of strips narrowing into the distance.
    Bands(c, 0, 94, 320, 100, kGrass, 0.55, 0.6);
    FillBox(c, 0, 94, 320, 95, kOutline);  // the line where the valley floor meets the hills
    for (int y = 100; y < 200; ++y) {
        const double depth = (y - 100) / 100.0;
        for (int x = 0; x < 320;) {
            // Field edges lean outwards towards the bottom, as seen in perspective.
            int edge1 = int(150 - 20 - depth * 80), edge2 = int(236 + depth * 60);
            uint8_t colour;
            int end;
            if (x < edge1) {
                colour = DitherRamp(kGrass, 0.62 - depth * 0.35, 0, y);
                end = edge1;
            } else if (x < edge2) {
                colour = DitherRamp(kGrass, 0.82 - depth * 0.35, 0, y);
                end = edge2;
            } else {
                colour = DitherRamp(kGrass, 0.70 - depth * 0.3, 0, y);
                end = 320;
            }
            FillBox(c, x, y, end, y + 1, colour);
            x = end;
        }
    }

    // The ploughed field where the tractor works: furrows of two browns, and the unploughed
    // stubble at its far end.
    for (int y = 104; y < 121; ++y) {
        const int left = 64 - (y - 104), right = 146 + (y - 104);
        FillBox(c, left, y, right, y + 1, RampEntry(kSoil, (y % 2) ? 0.45 : 0.62));
    }
    FillBox(c, 64, 104, 146, 105, RampEntry(kSoil, 0.3));

    // Hedgerows between the strips, further apart nearer the viewer.
    Hedgerow(c, 122, 121);
    Hedgerow(c, 146, 145);
    Hedgerow(c, 179, 178);

    // A dirt road from the farm down to the front, and wild flowers by it.
    for (int y = 100; y < 200; ++y) {
        const double t = (y - 100) / 100.0;
        const int centre = int(40 + t * t * 40);
        const int half = 3 + int(t * 12);
        FillBox(c, centre - half, y, centre + half, y + 1, RampEntry(kSoil, 0.75 - t * 0.2));
    }
    Random random{7925};
    for (int i = 0; i < 70; ++i) {
        const int x = RandomInt(random, 320), y = 150 + RandomInt(random, 50);
        if (GetPixel(c, x, y) >= 110 && GetPixel(c, x, y) <= 133) continue;  // not on the road
        Pixel(c, x, y, i % 3 ? 26 : RampEntry(kSteam, 1.0));
    }
    // The station's fence along the meadow, low enough to stay behind the person's head.
    for (int x = 150; x < 320; x += 12) {
        FillBox(c, x, 95, x + 1, 99, RampEntry(kSoil, 0.2));
    }
    FillBox(c, 150, 96, 320, 97, RampEntry(kSoil, 0.35));
}

// ---- The control room at the moment of alarm ---------------------------------------------
//
// Its budget is small (4256 bytes) and every row costs twelve bytes before anything is on
// it, so the room is built of what codes cheaply: rows of one colour (the wall and the floor
// in the red of the alarm beacon), horizontal edges, and a few compact instruments. Alarm
// reds are the caption's entries 1 and 2, which code a single pixel in one byte.
constexpr uint8_t kRed = 1, kMidRed = 2;

// A round gauge: a dark rim, a pale face, three ticks and a red needle at `angle` (radians,
// 0 pointing up, clockwise).
void Gauge(Canvas& c, int cx, int cy, int r, double angle) {
    FillDisc(c, cx, cy, r + 1, kOutline);
    FillDisc(c, cx, cy, r, RampEntry(kSteam, 0.8));
    for (double tick : {-2.1, 0.0, 2.1})
        Pixel(c, cx + int(std::lround((r - 1) * std::sin(tick))),
              cy - int(std::lround((r - 1) * std::cos(tick))), kOutline);
    Line(c, cx, cy, cx + int(std::lround((r - 2) * std::sin(angle))),
         cy - int(std::lround((r - 2) * std::cos(angle))), kRed);
    Pixel(c, cx, cy, kOutline);
}

// A wall cabinet standing against the screen's edge of the picture: a steel front with a
// light top edge and a dark foot, a big gauge and a row of indicator lights, the needle and
// the lights as the alarm left them. `left` is the side of the picture it stands on.
void Cabinet(Canvas& c, bool left, int y1, int y2) {
    const int x1 = left ? 0 : 236, x2 = left ? 84 : 320;
    FillBox(c, x1, y1, x2, y2, RampEntry(kConcrete, 0.3));
    FillBox(c, x1, y1, x2, y1 + 1, RampEntry(kConcrete, 0.55));
    FillBox(c, x1, y2 - 2, x2, y2, kOutline);
    const int cx = (x1 + x2) / 2;
    Gauge(c, cx, y1 + 20, 11, left ? 2.2 : 1.5);
    // Indicator lights: most of them red now.
    for (int i = 0; i < 5; ++i) {
        const int x = x1 + 14 + i * 12;
        const uint8_t light = (i + left) % 3 == 0 ? RampEntry(kGrass, 1.0)
                                                  : ((i + left) % 3 == 1 ? kRed : kPaleYellow);
        FillBox(c, x, y1 + 40, x + 5, y1 + 43, light);
    }
}

// One of the console's four alarm lamps: a dark collar and the glass with its highlight; a
// lit lamp glows on the desk around it.
void AlarmLamp(Canvas& c, int cx, int cy, uint8_t glass, uint8_t light, uint8_t glow) {
    if (glow) FillEllipse(c, cx, cy + 1, 20, 11, glow);
    FillEllipse(c, cx, cy, 14, 7, kOutline);
    FillEllipse(c, cx, cy, 12, 5, glass);
    FillBox(c, cx - 7, cy - 3, cx - 2, cy - 1, light);
}

void DrawControlRoom(Canvas& c) {
    // The back wall, lit red from the beacon above the screen: brightest under the ceiling,
    // darker towards the floor; a dark ceiling band with the beacon's red dome.
    for (int y = 0; y < 112; ++y) {
        const double t = 0.75 - 0.7 * y / 111.0;
        FillBox(c, 0, y, 320, y + 1, y < 6 ? kOutline : DitherRamp(kWarning, t * t, 0, y));
    }
    FillBox(c, 0, 6, 320, 7, RampEntry(kWarning, 0.9));
    FillEllipse(c, 160, 6, 9, 5, kRed);

    // The wall screen in its bezel: the station as a diagram, the core burning red, and the
    // word of alarm.
    FillBox(c, 100, 14, 220, 72, RampEntry(kConcrete, 0.45));
    FillBox(c, 100, 14, 220, 15, RampEntry(kConcrete, 0.8));
    FillBox(c, 100, 70, 220, 72, RampEntry(kConcrete, 0.15));
    FillBox(c, 104, 18, 216, 67, RampEntry(kGlass, 0.0));
    for (int side : {0, 1}) {
        const int cx = side ? 192 : 168, foot = side ? 11 : 13, h = side ? 20 : 25;
        for (int y = 60 - h; y < 60; ++y) {
            const double u = (y - (60 - h * 0.7)) / (h * 0.7);
            const int half = int(foot * 0.6 + foot * 0.4 * u * u);
            FillBox(c, cx - half, y, cx + half + 1, y + 1, RampEntry(kGlass, side ? 0.6 : 0.8));
        }
    }
    FillBox(c, 114, 46, 148, 60, RampEntry(kGlass, 0.7));
    FillDisc(c, 131, 52, 4, kRed);  // the core
    FillBox(c, 130, 51, 132, 53, kPaleYellow);
    FillBox(c, 110, 60, 210, 62, RampEntry(kGlass, 1.0));
    const int width = GameTextWidth("HALYTYS");
    const int x = 160 - width / 2;
    GameText(c, "HALYTYS", x, 22, kRed);
    RecolourRows(c, x, 23, x + width, 32, uint8_t(kRed + 1), {kRed, 1}, 0, 0);
    GameUmlaut(c, x + 8, 22, kRed);

    Cabinet(c, true, 24, 92);
    Cabinet(c, false, 24, 92);

    // The floor, dark, with the red light on it, and the console standing on it: its sloping
    // desk and its front, the whole width of the picture.
    for (int y = 112; y < 200; ++y) {
        FillBox(c, 0, y, 320, y + 1, DitherRamp(kWarning, 0.12 + 0.1 * (y - 112) / 88.0, 0, y));
    }
    FillBox(c, 0, 112, 320, 113, kOutline);
    FillPolygon(c, {{40, 118}, {280, 118}, {320, 164}, {0, 164}}, RampEntry(kConcrete, 0.55));
    FillPolygon(c, {{40, 118}, {280, 118}, {283, 122}, {37, 122}}, RampEntry(kConcrete, 0.8));
    Line(c, 40, 118, 280, 118, kOutline);
    FillBox(c, 0, 164, 320, 166, RampEntry(kConcrete, 0.6));
    FillBox(c, 0, 166, 320, 192, RampEntry(kConcrete, 0.3));
    FillBox(c, 0, 192, 320, 200, kOutline);
    // The front's strip of lights, two of them red.
    for (int i = 0; i < 6; ++i) {
        const int sx = 36 + i * 48;
        FillBox(c, sx, 176, sx + 6, 179, i % 3 == 1 ? kRed : RampEntry(kGrass, 0.7));
    }

    // The four lamps of the alarm: red lit and glowing, green, blue and yellow dark.
    AlarmLamp(c, 88, 141, kRed, kPaleYellow, kMidRed);
    AlarmLamp(c, 136, 141, RampEntry(kGrass, 0.45), RampEntry(kGrass, 0.8), 0);
    AlarmLamp(c, 184, 141, RampEntry(kGlass, 0.3), RampEntry(kGlass, 0.7), 0);
    AlarmLamp(c, 232, 141, RampEntry(kAmber, 0.5), RampEntry(kAmber, 0.85), 0);
}

}  // namespace

Bytes MakeStoryPicture() {
    static Canvas canvas;
    Clear(canvas, 0);
    DrawValley(canvas);
    return EncodeCanvas(canvas, 7925, "PICT.7");
}

Bytes MakeSecondStoryPicture() {
    static Canvas canvas;
    Clear(canvas, 0);
    DrawControlRoom(canvas);
    return EncodeCanvas(canvas, 4256, "PICT.8");
}
