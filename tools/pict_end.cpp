// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.6, game over: the reactor bursting in the valley at dusk, its cloud rising over the
// hills lit from below by the fire, the fire standing in the rubble of the hall, the
// cooling towers lit by the blast, and the words PELI OHI. The picture rises out of white
// into the game-over palette; colour 0 stays black all through, so the words' outline and
// the deepest shadows use it.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "draw.h"
#include "layout.h"

namespace {

// Game-over palette entries (graphics/palettes.cpp).
constexpr Ramp kSmoke{2, 46};     // dark grey .. warm light grey
constexpr Ramp kSky{48, 48};      // dark maroon .. burning orange
constexpr Ramp kBlast{96, 48};    // red .. orange .. yellow white
constexpr Ramp kGround{144, 32};  // near black .. dusty olive
constexpr Ramp kConcrete{176, 32};
constexpr Ramp kWords{208, 32};  // dark red .. bright red

constexpr int kBlastX = 160, kBlastY = 128;
constexpr int kHorizon = 132;

double Light(int x, int y) {
    // How strongly the blast lights a point: falls off with the distance.
    double d = std::hypot(x - kBlastX, (y - kBlastY) * 1.3);
    return std::clamp(1.0 - d / 190.0, 0.0, 1.0);
}

// The dusk sky at a point: dark maroon high up, burning towards the horizon and the blast.
uint8_t SkyAt(int x, int y) {
    const double t =
        0.05 + 0.55 * std::pow(y / double(kHorizon), 1.6) + 0.45 * Light(x, y) * Light(x, y);
    return RampEntry(kSky, t);
}

void DrawSky(Canvas& c) {
    Paint(c, 0, 0, 320, kHorizon + 10, [&](int x, int y) { return int(SkyAt(x, y)); });
}

// The mushroom: a wide cap of billows on a rising stem.
struct Billow {
    double x, y, rx, ry;
};
constexpr Billow kBillows[] = {
    {160, 46, 70, 26}, {112, 52, 34, 20}, {208, 52, 34, 20}, {132, 34, 36, 22},
    {188, 34, 36, 22}, {160, 26, 40, 20}, {86, 60, 22, 13},  {234, 60, 22, 13},
    {160, 64, 44, 14}, {146, 88, 18, 22}, {174, 88, 18, 22}, {160, 104, 20, 24},
};

// Whether (x, y) lies in the cloud, and how round it is there: `depth` 1 at a billow's
// heart and 0 at its rim, `low` 1 at the bottom of the lowest billow over it and 0 at its top.
bool InCloud(double x, double y, double& depth, double& low) {
    depth = 0, low = 0;
    for (const Billow& b : kBillows) {
        double u = (x - b.x) / b.rx, v = (y - b.y) / b.ry, d = u * u + v * v;
        if (d >= 1) continue;
        depth = std::max(depth, 1 - d);
        low = std::max(low, 0.5 + 0.5 * v);
    }
    return depth > 0;
}

void DrawCloud(Canvas& c) {
    // The mushroom lit from below by the fire: a point of it is as bright as it is near the
    // cloud's underside and near the fire, for the light comes up from the burst and the
    // smoke swallows it; each billow rounds off lighter low in it; the undersides over the
    // fire burn orange, the smoke above them warms to grey and darkens to the top. The edge
    // is torn by noise, the shading in ordered dither.
    static Canvas cloud;
    Clear(cloud, 0);
    auto torn = [](int x, int y, double& depth, double& low) {
        const double edge = 14 * (ValueNoise(11, x, y, 9) - 0.5);
        return InCloud(x + edge * 0.6, y + edge, depth, low);
    };
    Paint(cloud, 40, 0, 280, kBlastY, [&](int x, int y) {
        double depth, low;
        return torn(x, y, depth, low) ? 1 : -1;
    });
    Paint(c, 40, 0, 280, kBlastY, [&](int x, int y) {
        if (!GetPixel(cloud, x, y)) return -1;
        int below = 0;
        while (below < 60 && GetPixel(cloud, x, y + below + 1)) ++below;
        double depth, low;
        torn(x, y, depth, low);
        const double fire = Light(x, y);
        const double under = std::exp(-below / 12.0);
        const double glow = std::max(under, std::pow(fire, 3.0)) * fire;
        const double texture = 0.08 * (ValueNoise(7, x, y, 6) - 0.5);
        const double t =
            0.1 + 0.3 * fire + 0.22 * low * fire + 0.25 * under * fire + 0.1 * depth + texture;
        if (glow > 0.38)
            return int(DitherRamp(kBlast, 1.6 * (glow - 0.38) + 0.15 * low + texture, x, y));
        return int(DitherRamp(kSmoke, t, x, y));
    });
}

void DrawHills(Canvas& c) {
    // Three ranges of hills, the far ones lighter. Each crest is a few long swells with
    // knolls and notches on them; a slope that faces the blast takes its light, one that
    // turns away stays in shadow, and a lit rim runs along each crest.
    struct Range {
        double base, height, wave, phase;
        double shade;
        uint32_t seed;
    };
    constexpr Range kRanges[] = {{124, 22, 0.021, 1.0, 0.45, 21},
                                 {140, 26, 0.016, 2.3, 0.28, 22},
                                 {158, 22, 0.027, 4.1, 0.12, 23}};
    for (const Range& r : kRanges) {
        auto crest = [&](double x) {
            double top = r.base - r.height * (0.5 + 0.5 * std::sin(x * r.wave + r.phase)) *
                                      (0.6 + 0.4 * std::sin(x * r.wave * 2.7 + r.phase * 2));
            top -= 9 * (ValueNoise(r.seed, x, 0, 23) - 0.5) +
                   3 * (ValueNoise(r.seed + 7, x, 0, 7) - 0.5);
            // The valley opens where the reactor stands.
            return top + 18 * std::exp(-std::pow((x - kBlastX) / 40.0, 2));
        };
        for (int x = 0; x < 320; ++x) {
            const double top = crest(x);
            // The slope: positive where the ground rises towards the blast.
            const double slope = (crest(x + 2) - crest(x - 2)) * (x < kBlastX ? -1 : 1);
            const double facing = std::clamp(0.5 + slope * 0.35, 0.0, 1.0);
            for (int y = int(top); y < 200; ++y) {
                const double depth = (y - top) / 60.0;
                const double rim = y - top < 2 ? 0.3 * Light(x, y) : 0;
                const double t = r.shade + 0.45 * Light(x, y) * Light(x, y) * (0.5 + facing) + rim -
                                 0.1 * depth - 0.06 * (1 - facing) * (depth < 0.4);
                Pixel(c, x, y, RampEntry(kGround, t));
            }
        }
    }
}

void DrawTower(Canvas& c, int cx, int base, int footHalf) {
    // A cooling tower, as tall as TowerHeight makes it: the waisted shell, lit on the side
    // facing the blast, with a dark rim on its broken top.
    const int height = TowerHeight(footHalf), top = base - height;
    for (int y = top; y < base; ++y) {
        const double u = (y - top) / double(height);
        const int half = int(std::lround(TowerHalfWidth(y, top, base, 0.35, footHalf)));
        for (int x = cx - half; x <= cx + half; ++x) {
            double across = (x - cx) / double(half + 1);
            double facing = kBlastX > cx ? across : -across;
            double t = 0.12 + 0.4 * std::max(0.0, facing) * (0.4 + Light(x, y)) + 0.1 * u;
            Pixel(c, x, y, DitherRamp(kConcrete, t, x, y));
        }
    }
    // The broken rim, black against the sky, notched where the blast tore it.
    const int rim = int(std::lround(TowerHalfWidth(top, top, base, 0.35, footHalf)));
    FillBox(c, cx - rim, top, cx + rim + 1, top + 1, 0);
    Paint(c, cx + rim / 3, top, cx + rim / 3 + 4, top + 2,
          [&](int x, int y) { return int(y == top || x < cx + rim / 3 + 2 ? SkyAt(x, y) : 0); });
}

// The sparks flying out of the burst, drawn before the towers so that the towers stand in
// front of them.
void DrawSparks(Canvas& c) {
    Random random{0x424F4F4D};
    for (int i = 0; i < 26; ++i) {
        double angle = -M_PI * (0.05 + 0.9 * RandomUnit(random));
        int length = 20 + RandomInt(random, 50);
        int x2 = kBlastX + int(std::cos(angle) * length * 1.6);
        int y2 = kBlastY + int(std::sin(angle) * length);
        Line(c, kBlastX, kBlastY, x2, y2, RampEntry(kBlast, 0.55 + 0.4 * RandomUnit(random)));
    }
}

void DrawBlast(Canvas& c) {
    // The burst of fire out of the reactor hall, wider than tall, its edge flickering.
    Paint(c, kBlastX - 44, kBlastY - 32, kBlastX + 45, kBlastY + 24, [&](int x, int y) {
        double d = std::hypot((x - kBlastX) / 1.5, (y - kBlastY) * layout::kPixelAspect) / 28.0;
        d += 0.25 * (ValueNoise(3, x, y, 4) - 0.5);
        if (d > 1) return -1;
        return int(RampEntry(kBlast, 1.0 - d * 0.9));
    });
    // What is left of the hall: a heap of rubble the fire stands in, its broken top ragged
    // and lit by the fire, dark below and sinking into the valley floor, with embers in it,
    // and the stumps of two walls black against the flames.
    Random embers{0x454D4252};
    for (int x = kBlastX - 52; x <= kBlastX + 52; ++x) {
        const double across = (x - kBlastX) / 52.0;
        const int top =
            int(kBlastY + 6 + 10 * across * across + 7 * (ValueNoise(5, x, 0, 5) - 0.5) +
                3 * (ValueNoise(6, x, 0, 2) - 0.5));
        const int bottom = int(kBlastY + 26 - 6 * across * across + 4 * ValueNoise(9, x, 0, 7));
        for (int y = top; y < bottom; ++y) {
            const double lit = std::max(0.0, 1 - (y - top) / 5.0) * Light(x, y);
            Pixel(c, x, y,
                  lit > 0.35 ? RampEntry(kBlast, 0.2 + 0.5 * lit)
                             : DitherRamp(kConcrete, 0.02 + 0.12 * (1 - (y - top) / 20.0), x, y));
        }
        if (RandomInt(embers, 5) == 0)
            Pixel(c, x, top + 3 + RandomInt(embers, 12),
                  RampEntry(kBlast, 0.5 + 0.4 * RandomUnit(embers)));
    }
    for (int side : {-1, 1}) {
        const int x0 = kBlastX + side * 34;
        FillPolygon(c,
                    {{x0 - 4, kBlastY + 12},
                     {x0 - 3, kBlastY - 6},
                     {x0, kBlastY - 2},
                     {x0 + 2, kBlastY - 10},
                     {x0 + 5, kBlastY + 12}},
                    RampEntry(kConcrete, 0.03));
        // The edge that faces the fire.
        Line(c, side < 0 ? x0 + 2 : x0 - 3, kBlastY - 9, side < 0 ? x0 + 5 : x0 - 4, kBlastY + 10,
             RampEntry(kBlast, 0.45));
    }
    // Debris thrown out of the hall: chunks of concrete three to five pixels across, dark,
    // a corner knocked off, and the side that faces the blast lit by the fire.
    Random random{0x44454252};
    for (int i = 0; i < 32; ++i) {
        double angle = -M_PI * RandomUnit(random);
        double r = 30 + 60 * RandomUnit(random);
        int x = kBlastX + int(std::cos(angle) * r * 1.5), y = kBlastY + int(std::sin(angle) * r);
        int w = 3 + RandomInt(random, 3), h = 2 + RandomInt(random, 3);
        const uint8_t behind = GetPixel(c, x, y);
        FillBox(c, x, y, x + w, y + h, RampEntry(kConcrete, 0.05));
        Pixel(c, RandomInt(random, 2) ? x + w - 1 : x, y, behind);
        const uint8_t lit = RampEntry(kBlast, 0.4 + 0.35 * Light(x, y));
        const double dx = kBlastX - (x + w / 2.0), dy = kBlastY - (y + h / 2.0);
        if (std::abs(dx) > 1.5 * std::abs(dy)) {
            const int edge = dx > 0 ? x + w - 1 : x;
            FillBox(c, edge, y + 1, edge + 1, y + h, lit);
        } else {
            FillBox(c, x + 1, y + h - 1, x + w, y + h, lit);
        }
    }
}

void DrawWords(Canvas& c) {
    constexpr std::string_view kWordsText = "PELI OHI";
    constexpr int kScale = 4;
    int x = (320 - BigTextWidth(kWordsText, kScale)) / 2, y = 160;
    BigText(c, kWordsText, x + 2, y + 2, kScale, 0, 0);
    BigText(c, kWordsText, x, y, kScale, 255, RampEntry(kWords, 0.35), 0);
    RecolourRows(c, 0, y, 320, y + 9 * kScale, 255, kWords, 1.0, 0.5);
}

}  // namespace

Bytes MakeEndPicture() {
    static Canvas canvas;
    Clear(canvas, 0);
    DrawSky(canvas);
    DrawCloud(canvas);
    DrawHills(canvas);
    DrawSparks(canvas);
    DrawTower(canvas, 52, 150, 20);
    DrawTower(canvas, 92, 146, 15);
    DrawTower(canvas, 262, 150, 22);
    DrawBlast(canvas);
    DrawWords(canvas);
    return EncodeCanvas(canvas, kPict6);
}
