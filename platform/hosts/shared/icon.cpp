// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The icon is worked out at each sample point from shapes in unit coordinates (0..1 across),
// with 4x4 samples a pixel, so the small sizes stay smooth and the large ones sharp.
#include "platform/hosts/shared/icon.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

struct Colour {
    float r, g, b, a;
};

Colour Mix(Colour under, Colour over, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
            under.b + (over.b - under.b) * amount, under.a + (over.a - under.a) * amount};
}

struct Lamp {
    float x, y;
    Colour colour;
    bool lit;
};

// The board's four lamps in their places on the panel.
constexpr Lamp kLamps[4] = {
    {0.30f, 0.30f, {1.00f, 0.16f, 0.10f, 1}, true},
    {0.70f, 0.30f, {0.10f, 0.80f, 0.25f, 1}, false},
    {0.30f, 0.70f, {0.15f, 0.35f, 1.00f, 1}, false},
    {0.70f, 0.70f, {1.00f, 0.85f, 0.10f, 1}, false},
};
constexpr float kLampRadius = 0.155f, kBezel = 0.035f;
constexpr float kCorner = 0.17f, kMargin = 0.03f;

// Distance from the point to the panel's rounded square, negative inside.
float PanelDistance(float x, float y) {
    const float half = 0.5f - kMargin;
    const float qx = std::fabs(x - 0.5f) - (half - kCorner);
    const float qy = std::fabs(y - 0.5f) - (half - kCorner);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kCorner;
}

Colour Sample(float x, float y) {
    const float panel = PanelDistance(x, y);
    if (panel > 0) return {0, 0, 0, 0};
    // Brushed steel, lighter at the top, with a bright upper and a dark lower edge.
    const float shade = 0.42f - 0.22f * y;
    Colour c = {shade, shade * 1.04f, shade * 1.10f, 1};
    if (panel > -0.025f)
        c = Mix(c, x + y < 1 ? Colour{0.75f, 0.78f, 0.82f, 1} : Colour{0.08f, 0.08f, 0.09f, 1},
                0.7f);
    for (const Lamp& lamp : kLamps) {
        const float d = std::hypot(x - lamp.x, y - lamp.y);
        if (lamp.lit && d > kLampRadius + kBezel) {
            // The lit lamp's glow on the plate.
            c = Mix(c, lamp.colour, 0.55f * std::exp(-(d - kLampRadius) * 14.0f));
        }
        if (d > kLampRadius + kBezel) continue;
        if (d > kLampRadius) return {0.05f, 0.05f, 0.06f, 1};
        // A glass dome: lighter towards its upper left, a hot centre when lit.
        const float t = d / kLampRadius;
        const float hx = x - (lamp.x - 0.045f), hy = y - (lamp.y - 0.05f);
        const float highlight = std::exp(-(hx * hx + hy * hy) * 500.0f);
        Colour glass = lamp.lit ? Mix(Colour{1, 0.95f, 0.85f, 1}, lamp.colour, t * 1.3f)
                                : Mix(lamp.colour, Colour{0, 0, 0, 1}, 0.45f + 0.25f * t);
        return Mix(glass, Colour{1, 1, 1, 1}, highlight * (lamp.lit ? 0.6f : 0.45f));
    }
    return c;
}

// The maskable form: the panel reaches out to 0.594 from the middle (a corner's round),
// which this brings inside the safe circle of radius 0.4.
constexpr float kMaskableScale = 0.66f;
constexpr Colour kMaskablePlate = {0.09f, 0.10f, 0.12f, 1};

Colour MaskableSample(float x, float y) {
    const Colour panel =
        Sample((x - 0.5f) / kMaskableScale + 0.5f, (y - 0.5f) / kMaskableScale + 0.5f);
    return Mix(kMaskablePlate, {panel.r, panel.g, panel.b, 1}, panel.a);
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size, bool maskable) {
    std::vector<uint8_t> rgba(std::size_t(std::max(size, 0)) * std::max(size, 0) * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (px + (sx + 0.5f) / kSamples) / size;
                    const float y = (py + (sy + 0.5f) / kSamples) / size;
                    const Colour c = maskable ? MaskableSample(x, y) : Sample(x, y);
                    // Premultiplied, so transparent samples do not darken the edges.
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            }
            uint8_t* out = &rgba[(std::size_t(py) * size + px) * 4];
            const float n = kSamples * kSamples;
            const float alpha = a / n;
            auto level = [&](float premultiplied) {
                return uint8_t(std::lround(
                    std::clamp(alpha > 0 ? premultiplied / n / alpha : 0.0f, 0.0f, 1.0f) * 255));
            };
            out[0] = level(r), out[1] = level(g), out[2] = level(b);
            out[3] = uint8_t(std::lround(alpha * 255));
        }
    }
    return rgba;
}

}  // namespace pc
