// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two story pictures, both in AnimationPalette: PICT.7, the peaceful Kalvo valley on a
// summer day with the power station behind the fields, where the person waves at (211, 101)
// and the tractor ploughs to and fro on rows 106 to 116 between x 78 and 123; and PICT.8,
// the station's control room at the moment of alarm, its four lamps waiting for the player.
//
// The entries used are the story ramps of AnimationPalette: 86-109 and 6-23 the day sky,
// 25-27 sun, 31-53 grass, 55-85 concrete, 110-133 soil, 136-140 glass, 142-173 steam,
// 174-201 red-lit steel (the control room), 215-223 warning red, 232-254 forest green, 1-3 the
// caption's reds (the control room's alarm), and 4 and 5, the dark greys that keep their colour in
// the flash. The sprites' eleven colours (18h, 1Ch, 1Eh, 36h, 86h, 87h, 8Dh, CAh, D1h, D4h, D6h)
// stay out of the backgrounds so that the sprites stand out.
//
// The flash turns everything but entries 0 to 5 white: the outlines of the towers, the
// reactor, the farm and the horizon are drawn in 4 so that the valley remains as a dark
// drawing on white behind the caption.
#include <algorithm>
#include <cmath>

#include "draw.h"
#include "generator.h"
#include "layout.h"

namespace {

constexpr Ramp kUpperSky{86, 24};
constexpr Ramp kDaySky{6, 18};
constexpr Ramp kGrass{31, 23};
constexpr Ramp kConcrete{55, 31};
constexpr Ramp kSoil{110, 24};
constexpr Ramp kGlass{136, 5};
constexpr Ramp kSteam{142, 32};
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

// A hedgerow across the fields standing on row `base`: bushes side by side, each as wide
// and as tall as chance makes it (up to `tallest` rows), round-topped, lit on top and in a
// mid green below, with gaps here and there where a gate or a track goes through; the
// field beside it lies one shade darker in the hedge's shadow. A bush's rows are runs, so
// the hedge codes to a few bytes a row.
void Hedgerow(Canvas& c, int base, int tallest, uint32_t seed) {
    Random random{seed};
    for (int x = -RandomInt(random, 8); x < 320;) {
        const int width = 7 + RandomInt(random, 10 + tallest);
        if (RandomInt(random, 9) == 0) {  // a gap
            x += 4 + RandomInt(random, 8);
            continue;
        }
        const int height = std::max(2, tallest / 2 + RandomInt(random, tallest / 2 + 2));
        const double cx = x + width / 2.0;
        for (int px = x; px < x + width; ++px) {
            const double u = (px + 0.5 - cx) / (width / 2.0);
            const int top = base - int(std::lround(height * std::sqrt(std::max(0.0, 1 - u * u))));
            for (int y = top; y <= base; ++y) {
                // Lit on the top row of the crown, shaded on the side away from the sun.
                const double t = y == top ? 0.62 : (u > 0.45 ? 0.3 : 0.42);
                Pixel(c, px, y, RampEntry(kForest, y == base ? 0.3 : t));
            }
            // The shadow on the field in front of it.
            const int below = GetPixel(c, px, base + 1);
            if (below > kGrass.first && below < kGrass.first + kGrass.count)
                Pixel(c, px, base + 1, uint8_t(below - 2));
        }
        x += width - 1 - RandomInt(random, 3);  // neighbours overlap a little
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

// A hyperbolic cooling tower standing on (cx, base), its foot 2 x footHalf wide and as tall
// as TowerHeight makes it: wide at the foot, narrow at its waist two thirds up, flaring a
// little to the rim; its steam behind it. Lit from the left.
void CoolingTower(Canvas& c, int cx, int base, int footHalf) {
    const int height = TowerHeight(footHalf);
    const int top = base - height;
    // Steam first, so that the tower stands in front of it.
    Steam(c, cx - 2, top, footHalf * 2 / 3);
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
    FillEllipse(c, 214, 74, 19, 13, kOutline);  // the dome's outline, kept by the flash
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
    // Sky, sun and clouds: the sun in three yellows, round on the screen.
    Sky(c, 0, 80);
    FillDisc(c, layout::kSunX, layout::kSunY, layout::kSunHalfWidth, 27);
    FillDisc(c, layout::kSunX, layout::kSunY, layout::kSunHalfWidth - 2, 26);
    FillDisc(c, layout::kSunX - 1, layout::kSunY - 1, layout::kSunHalfWidth - 4, kPaleYellow);
    Cloud(c, 120, 20, 10);
    Cloud(c, 178, 34, 7);
    Cloud(c, 24, 50, 6);

    // Far hills, then the near wooded ridge, each with a dark line along its top.
    for (int x = 0; x < 320; ++x) {
        const int far = 62 + int(6 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1.0));
        FillBox(c, x, far, x + 1, 92, HillColour(0.45));
        // The haze of the distance on the far crest: two lighter greens fading into the hill.
        Pixel(c, x, far + 1, HillColour(0.7));
        Pixel(c, x, far + 2, HillColour(0.58));
        Pixel(c, x, far, kOutlineLight);
    }
    for (int x = 0; x < 320; ++x) {
        const int ridge = 76 + int(4 * std::sin(x / 23.0 + 2.0) + 2 * std::sin(x / 7.0));
        FillBox(c, x, ridge, x + 1, 94, HillColour(0.2));
    }

    // The power station behind the fields: two towers, steam, the reactor hall. A tower is
    // as tall as 1.3 times its foot is wide on the 4:3 screen.
    CoolingTower(c, 262, 94, 22);
    CoolingTower(c, 300, 94, 18);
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

    // The fields: a meadow behind, then a patchwork of strips narrowing into the distance,
    // each a shade a row, lighter and hazier far off, fuller nearer, and a shade apart from
    // its neighbour.
    Bands(c, 0, 94, 320, 100, kGrass, 0.55, 0.6);
    FillBox(c, 0, 94, 320, 95, kOutline);  // the line where the valley floor meets the hills
    for (int y = 100; y < 200; ++y) {
        const double depth = (y - 100) / 100.0;
        // Field edges lean outwards towards the bottom, as seen in perspective.
        const int edge1 = int(130 - depth * 80), edge2 = int(236 + depth * 60);
        FillBox(c, 0, y, edge1, y + 1, RampEntry(kGrass, 0.66 - depth * 0.36));
        FillBox(c, edge1, y, edge2, y + 1, RampEntry(kGrass, 0.86 - depth * 0.36));
        FillBox(c, edge2, y, 320, y + 1, RampEntry(kGrass, 0.74 - depth * 0.32));
    }

    // The ploughed field where the tractor works: furrows of two browns, each two rows or
    // more, wider nearer the viewer, and the unploughed stubble at its far end.
    for (int y = 104, furrow = 0; y < 121; ++furrow) {
        const int rows = y < 112 ? 2 : 3;
        for (int r = 0; r < rows && y < 121; ++r, ++y) {
            const int left = 64 - (y - 104), right = 146 + (y - 104);
            FillBox(c, left, y, right, y + 1, RampEntry(kSoil, furrow % 2 ? 0.45 : 0.6));
        }
    }
    FillBox(c, 64, 104, 146, 105, RampEntry(kSoil, 0.3));

    // Hedgerows between the strips, further apart and taller nearer the viewer.
    Hedgerow(c, 123, 4, 121);
    Hedgerow(c, 148, 6, 145);
    Hedgerow(c, 181, 9, 178);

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
// The room is dark but for the red alarm beacon under the ceiling: its light falls on the
// back wall in rings that fade with the distance, catches the top edges of the cabinets,
// the screen's bezel and the console, and the lit red lamp glows on the desk. Its budget is
// small (4256 bytes) and every row costs twelve bytes before anything is on it, so the room
// is built of what codes cheaply: rows of one colour that step through a ramp (the desk, the
// cabinets' fronts, the floor), rings of light in a few wide bands, horizontal edges, and a
// few compact instruments. Alarm reds are the caption's entries 1 and 2, which code a single
// pixel in one byte; the beacon's light on the steel is the red-lit grey ramp.
constexpr uint8_t kRed = 1, kMidRed = 2;
constexpr Ramp kRedLit{174, 28};  // steel in the beacon's light, dark to light
constexpr int kBeaconX = 160, kBeaconY = 5;

// A round gauge: a dark rim, a pale face, three ticks and a red needle at `angle` (radians,
// 0 pointing up, clockwise); round on the screen.
void Gauge(Canvas& c, int cx, int cy, int r, double angle) {
    const double aspect = 1 / layout::kPixelAspect;
    FillDisc(c, cx, cy, r + 1, kOutline);
    FillDisc(c, cx, cy, r, RampEntry(kSteam, 0.8));
    for (double tick : {-2.1, 0.0, 2.1})
        Pixel(c, cx + int(std::lround((r - 1) * std::sin(tick))),
              cy - int(std::lround((r - 1) * aspect * std::cos(tick))), kOutline);
    Line(c, cx, cy, cx + int(std::lround((r - 2) * std::sin(angle))),
         cy - int(std::lround((r - 2) * aspect * std::cos(angle))), kRed);
    Pixel(c, cx, cy, kOutline);
}

// A wall cabinet standing against the picture's edge: a steel front that darkens towards the
// floor, its top edge in the beacon's light, a big gauge and a row of indicator lights, the
// needle and the lights as the alarm left them.
void Cabinet(Canvas& c, bool left, int y1, int y2) {
    const int x1 = left ? 0 : 236, x2 = left ? 84 : 320;
    for (int y = y1; y < y2; ++y)
        FillBox(c, x1, y, x2, y + 1, RampEntry(kConcrete, 0.36 - 0.16 * (y - y1) / (y2 - y1)));
    FillBox(c, x1, y1, x2, y1 + 2, RampEntry(kRedLit, 0.8));
    FillBox(c, x1, y2 - 2, x2, y2, kOutline);
    const int side = left ? 0 : 1;
    Gauge(c, layout::GaugeX(side), layout::kGaugeY, layout::kGaugeHalfWidth, left ? 2.2 : 1.5);
    // Indicator lights: most of them red now.
    for (int i = 0; i < 4; ++i) {
        const int x = x1 + 18 + i * 14;
        const uint8_t light = (i + left) % 3 == 0 ? RampEntry(kGrass, 1.0)
                                                  : ((i + left) % 3 == 1 ? kRed : kPaleYellow);
        FillBox(c, x, y1 + 40, x + 5, y1 + 43, light);
    }
}

// One of the console's four alarm lamps, seen on the sloping desk: a dark collar and the
// glass with its highlight; a lit lamp glows on the desk around it.
void AlarmLamp(Canvas& c, int cx, int cy, uint8_t glass, uint8_t light, uint8_t glow) {
    if (glow) FillEllipse(c, cx, cy + 1, 20, 10, glow);
    FillEllipse(c, cx, cy, 14, 7, kOutline);
    FillEllipse(c, cx, cy, 12, 5, glass);
    FillBox(c, cx - 7, cy - 3, cx - 2, cy - 1, light);
}

// How strongly the beacon lights a point of the back wall, in a few wide rings: 1 under it,
// falling away with the distance as the screen shows it.
double BeaconLight(int x, int y) {
    const double d = ScreenDistance(x, y, kBeaconX, kBeaconY);
    return std::floor(std::max(0.0, 1 - d / 230.0) * 4) / 4;
}

void DrawControlRoom(Canvas& c) {
    // The back wall in the beacon's light, a dark ceiling band and the beacon: a red dome
    // with a bright core.
    Paint(c, 0, 0, 320, 112,
          [&](int x, int y) { return int(RampEntry(kWarning, 0.05 + 0.85 * BeaconLight(x, y))); });
    FillBox(c, 0, 0, 320, 4, kOutline);
    FillBox(c, 0, 4, 320, 5, RampEntry(kRedLit, 0.3));
    FillDisc(c, kBeaconX, kBeaconY, 9, kRed);
    FillDisc(c, kBeaconX - 1, kBeaconY - 1, 3, kPaleYellow);

    // The wall screen in its bezel, lit on top: the station as a diagram, the core burning
    // red, and the word of alarm.
    FillBox(c, 100, 14, 220, 72, RampEntry(kConcrete, 0.45));
    FillBox(c, 100, 14, 220, 16, RampEntry(kRedLit, 0.9));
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

    // The floor, dark, and the console standing on it: its sloping desk catching the
    // beacon's light, brightest at the back edge, and its front in shadow.
    FillBox(c, 0, 112, 320, 200, RampEntry(kRedLit, 0.08));
    FillBox(c, 0, 112, 320, 113, kOutline);
    for (int y = 118; y < 164; ++y) {
        const double u = (y - 118) / 46.0;
        const int inset = int(std::lround(40 * (1 - u)));
        FillBox(c, inset, y, 320 - inset, y + 1, RampEntry(kRedLit, 0.78 - 0.3 * u));
    }
    FillBox(c, 40, 118, 280, 119, kOutline);
    FillBox(c, 39, 119, 281, 121, RampEntry(kRedLit, 0.95));
    FillBox(c, 0, 164, 320, 166, RampEntry(kRedLit, 0.6));
    for (int y = 166; y < 192; ++y)
        FillBox(c, 0, y, 320, y + 1, RampEntry(kConcrete, 0.34 - 0.2 * (y - 166) / 26.0));
    FillBox(c, 0, 192, 320, 200, kOutline);
    // The front's strip of lights, one of them red.
    for (int i = 0; i < 4; ++i) {
        const int sx = 60 + i * 64;
        FillBox(c, sx, 176, sx + 6, 179, i % 3 == 1 ? kRed : RampEntry(kGrass, 0.7));
    }

    // The four lamps of the alarm: red lit and glowing, green, blue and yellow dark.
    AlarmLamp(c, 88, 141, kRed, kPaleYellow, kMidRed);
    AlarmLamp(c, 136, 141, RampEntry(kGrass, 0.45), RampEntry(kGrass, 0.8), 0);
    AlarmLamp(c, 184, 141, RampEntry(kGlass, 0.3), RampEntry(kGlass, 0.7), 0);
    AlarmLamp(c, 232, 141, RampEntry(kSoil, 0.55), 26, 0);
}

}  // namespace

Bytes MakeStoryPicture() {
    static Canvas canvas;
    Clear(canvas, 0);
    DrawValley(canvas);
    return EncodeCanvas(canvas, kPict7);
}

Bytes MakeSecondStoryPicture() {
    static Canvas canvas;
    Clear(canvas, 0);
    DrawControlRoom(canvas);
    return EncodeCanvas(canvas, kPict8);
}
