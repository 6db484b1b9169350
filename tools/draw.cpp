// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The picture makers' drawing kit (see draw.h).
#include "draw.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/credits.h"
#include "game/menu.h"
#include "graphics/fonts.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "layout.h"
#include "platform/pc.h"

namespace {

// The one clip test behind Pixel, GetPixel and the enlarged text. Right and bottom limits are
// exclusive, so the last valid pixel is (kCanvasWidth - 1, kCanvasHeight - 1).
bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight;
}

// Keeps t within 0 to 1, so callers may pass positions that overshoot a ramp's ends and get its
// end colour.
double Clamp01(double t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// The entry `index` steps along the ramp (0-based).
uint8_t RampStep(Ramp ramp, int index) {
    // The sign of count gives the direction. With first 40 and count -8, index 0 is entry 40 and
    // index 7 is entry 33. The index is not checked here, so callers keep it below RampLength.
    return uint8_t(ramp.count >= 0 ? ramp.first + index : ramp.first - index);
}

// The number of entries whichever way the ramp runs, so callers can do their arithmetic on a
// positive length and leave direction to RampStep.
int RampLength(Ramp ramp) {
    return ramp.count >= 0 ? ramp.count : -ramp.count;
}

}  // namespace

// ---- Pixels and plain shapes ----------------------------------------------------------

void Clear(Canvas& canvas, uint8_t colour) {
    // sizeof covers the whole picture only as long as pixels is an array member of Canvas; a
    // pointer there would clear just a few bytes.
    std::memset(canvas.pixels, colour, sizeof canvas.pixels);
}

// Writes outside the canvas are dropped, which lets lines and polygons run off the edges without
// clipping of their own.
void Pixel(Canvas& canvas, int x, int y, uint8_t colour) {
    if (Inside(x, y)) canvas.pixels[y * kCanvasWidth + x] = colour;
}

// Outside the canvas this reads 0, which a caller cannot tell from a real pixel of colour 0.
uint8_t GetPixel(const Canvas& canvas, int x, int y) {
    return Inside(x, y) ? canvas.pixels[y * kCanvasWidth + x] : 0;
}

// x2 and y2 are exclusive, as in the other box routines here: a box from 10 to 20 covers columns
// 10 to 19.
void FillBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
    Paint(canvas, x1, y1, x2, y2, [&](int, int) { return colour; });
}

void FrameBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
    // Without this check an empty box would still leave marks, because the left strip runs from x1
    // to x1 + 1 whatever x2 is.
    if (x2 <= x1 || y2 <= y1) return;
    FillBox(canvas, x1, y1, x2, y1 + 1, colour);
    FillBox(canvas, x1, y2 - 1, x2, y2, colour);
    FillBox(canvas, x1, y1, x1 + 1, y2, colour);
    FillBox(canvas, x2 - 1, y1, x2, y2, colour);
}

// Bresenham's line with both end points drawn. From (0, 0) to (3, 1) the error starts at 3 - 1 = 2
// and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void Line(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
    // dy is kept negative so that a single error term can serve both axes in every direction.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Pixel(canvas, x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        // Taken once, before either update, because both tests must judge the same error; when
        // both pass the step is diagonal.
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void ThickLine(Canvas& canvas, int x1, int y1, int x2, int y2, int width, uint8_t colour) {
    // One stamp for each pixel of the longer axis leaves no gaps. Equal end points give zero steps
    // and a single stamp, with the division below avoided.
    int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // Halving rounds down and a disc spans 2 * radius + 1 columns, so widths 2 and 3 both come out
    // three pixels wide, while width 1 falls back to single pixels.
    int radius = width / 2;
    for (int i = 0; i <= steps; ++i) {
        double t = steps == 0 ? 0 : double(i) / steps;
        int x = int(std::lround(x1 + (x2 - x1) * t));
        int y = int(std::lround(y1 + (y2 - y1) * t));
        if (radius == 0)
            Pixel(canvas, x, y, colour);
        else
            FillDisc(canvas, x, y, radius, colour);
    }
}

// halfWidth counts columns; the matching row count comes from the layout, so the disc looks round
// on pixels that are not square.
void FillDisc(Canvas& canvas, int cx, int cy, int halfWidth, uint8_t colour) {
    FillEllipse(canvas, cx, cy, halfWidth, layout::RoundHalfHeight(halfWidth), colour);
}

// Measured in pixel widths: the vertical part is stretched by the pixel aspect first, so equal
// results form a circle on screen rather than in the pixel grid.
double ScreenDistance(int x, int y, int cx, int cy) {
    return std::hypot(x - cx, (y - cy) * layout::kPixelAspect);
}

void FillEllipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour) {
    if (rx < 0 || ry < 0) return;
    // The extra half pixel puts the rim at the outer edge of the end pixels, so a radius of 0
    // still gives one pixel and the end pixels at cx - rx and cx + rx are included.
    double ax = rx + 0.5, ay = ry + 0.5;
    Paint(canvas, cx - rx, cy - ry, cx + rx + 1, cy + ry + 1, [&](int x, int y) {
        double u = (x - cx) / ax, v = (y - cy) / ay;
        // A negative result tells Paint to leave the pixel as it is, which is why the colour is
        // widened to int.
        return u * u + v * v <= 1.0 ? int(colour) : -1;
    });
}

// Scanline fill with the even-odd rule: each row collects where the outline crosses it, sorts
// those points and fills between pairs. Corners may be given in either direction, and the last
// joins the first. Areas the outline covers twice stay unpainted.
void FillPolygon(Canvas& canvas, const std::vector<Point>& corners, uint8_t colour) {
    if (corners.size() < 3) return;
    int top = kCanvasHeight, bottom = -1;
    for (Point p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Only the rows are clipped here; columns beyond the canvas are left for Pixel to drop.
    top = std::max(top, 0);
    bottom = std::min(bottom, kCanvasHeight - 1);
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        // Rows are sampled at their centre. Corners have whole-number y, so a scanline never
        // passes exactly through one and the crossings come in even numbers.
        double sy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Point a = corners[i], b = corners[(i + 1) % corners.size()];
            // An edge counts only if its ends lie on opposite sides of the scanline. Horizontal
            // edges therefore never qualify, which keeps the division below from meeting a zero
            // height.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // A pixel is filled when its centre lies between the two crossings. Crossings at 10
            // and 20 give ceil(9.5) = 10 to floor(19.5) = 19, so the right edge is exclusive as
            // for boxes.
            int from = int(std::ceil(crossings[i] - 0.5));
            int to = int(std::floor(crossings[i + 1] - 0.5));
            for (int x = from; x <= to; ++x) Pixel(canvas, x, y, colour);
        }
    }
}

// ---- Ramps, gradients and dithering ---------------------------------------------------

double BayerThreshold(int x, int y) {
    // A 4x4 ordered dither matrix holding 0 to 15 once each, spread so that neighbouring pixels
    // get very different thresholds.
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Shifting y makes each matrix row serve two canvas rows. Adding 0.5 keeps results between
    // 1/32 and 31/32, so a fraction of 0 never rounds up.
    return (kBayer[(y >> 1) & 3][x & 3] + 0.5) / 16.0;
}

// Mixes the two nearest ramp entries in proportion to the position between them. With five entries
// and t = 0.6 the position is 2.4, so 6 of every 16 thresholds lie below 0.4 and those pixels take
// entry 3, the rest entry 2.
uint8_t DitherRamp(Ramp ramp, double t, int x, int y) {
    int length = RampLength(ramp);
    if (length <= 1) return RampStep(ramp, 0);
    double position = Clamp01(t) * (length - 1);
    int low = int(std::floor(position));
    // At t = 1 there is no next entry to mix with, so the last one is returned before low + 1
    // could step past the ramp.
    if (low >= length - 1) return RampStep(ramp, length - 1);
    double fraction = position - low;
    return RampStep(ramp, fraction > BayerThreshold(x, y) ? low + 1 : low);
}

// The nearest single entry, without dithering, for edges and text that need a flat colour. Five
// entries at t = 0.6 give position 2.4 and so entry 2.
uint8_t RampEntry(Ramp ramp, double t) {
    int length = RampLength(ramp);
    if (length <= 1) return RampStep(ramp, 0);
    return RampStep(ramp, int(std::lround(Clamp01(t) * (length - 1))));
}

// Treats the two ramps as one scale, upper first. With lengths 4 and 6, t = 0.5 gives 4.5, rounded
// to 5, which is entry 1 of the lower ramp.
uint8_t JoinedRampEntry(Ramp upper, Ramp lower, double t) {
    const int upperLength = RampLength(upper);
    const int k = int(std::lround(Clamp01(t) * (upperLength + RampLength(lower) - 1)));
    return k < upperLength ? RampStep(upper, k) : RampStep(lower, k - upperLength);
}

void VerticalGradient(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, double t0,
                      double t1) {
    // One less than the row count, so the first row gets exactly t0 and the last exactly t1. The
    // minimum of 1 covers a box of a single row. Passing t0 above t1 reverses the gradient.
    double span = std::max(1, y2 - y1 - 1);
    Paint(canvas, x1, y1, x2, y2, [&](int x, int y) {
        return int(DitherRamp(ramp, t0 + (t1 - t0) * (y - y1) / span, x, y));
    });
}

void HorizontalGradient(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, double t0,
                        double t1) {
    // As in VerticalGradient, the last column rather than the exclusive edge x2 lands on t1.
    double span = std::max(1, x2 - x1 - 1);
    Paint(canvas, x1, y1, x2, y2, [&](int x, int y) {
        return int(DitherRamp(ramp, t0 + (t1 - t0) * (x - x1) / span, x, y));
    });
}

// Shades by distance from the centre, 0 there and 1 at the rim. With rings above 0 it draws flat
// bands straight from the ramp and ignores t0 and t1; otherwise it dithers from t0 to t1.
void RadialDisc(Canvas& canvas, int cx, int cy, int halfWidth, Ramp ramp, double t0, double t1,
                int rings, double spread) {
    if (halfWidth < 0) return;
    const int halfHeight = layout::RoundHalfHeight(halfWidth);
    const double outer = halfWidth + 0.5;
    Paint(canvas, cx - halfWidth, cy - halfHeight, cx + halfWidth + 1, cy + halfHeight + 1,
          [&](int x, int y) {
              // The same rim as FillEllipse's, so the rings fill its disc exactly.
              const double u = (x - cx) / outer, v = (y - cy) / (halfHeight + 0.5);
              const double d = std::sqrt(u * u + v * v);
              if (d > 1.0) return -1;
              if (rings > 0) {
                  // A spread above 1 widens the inner rings: with 4 rings, d = 0.5 falls in ring 2
                  // at spread 1 but in ring 1 at spread 2. At d = 1 the product equals rings,
                  // hence the limit.
                  const int ring = std::min(rings - 1, int(std::pow(d, spread) * rings));
                  // More rings than ramp entries is allowed; the surplus outer rings all take the
                  // last entry.
                  return int(RampStep(ramp, std::min(ring, RampLength(ramp) - 1)));
              }
              return int(DitherRamp(ramp, t0 + (t1 - t0) * d, x, y));
          });
}

// Replaces one colour by a vertical gradient and leaves other pixels alone. The gradient is
// measured over the box, not over the shape found in it, so a shape filling half the rows shows
// only half the range.
void RecolourRows(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t from, Ramp ramp,
                  double t0, double t1) {
    double span = std::max(1, y2 - y1 - 1);
    Paint(canvas, x1, y1, x2, y2, [&](int x, int y) {
        if (GetPixel(canvas, x, y) != from) return -1;
        return int(RampEntry(ramp, t0 + (t1 - t0) * (y - y1) / span));
    });
}

namespace {

// Hashes a lattice point to a value from 0 to 1 inclusive. It depends on nothing but the seed and
// the coordinates, so adjoining cells agree on their shared corners and the noise joins up.
double LatticeValue(uint32_t seed, int i, int j) {
    uint32_t h = seed ^ (uint32_t(i) * 0x8DA6B343u) ^ (uint32_t(j) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

}  // namespace

// Smooth noise from 0 to 1, blended from the four lattice values around the point. cell is the
// lattice spacing in pixels and must not be zero; larger cells give broader patches.
double ValueNoise(uint32_t seed, double x, double y, double cell) {
    double u = x / cell, v = y / cell;
    // floor rather than a plain cast, so that negative coordinates work: -0.25 gives cell -1 and
    // fraction 0.75.
    int i = int(std::floor(u)), j = int(std::floor(v));
    double fu = u - i, fv = v - j;
    // The smoothstep curve flattens the blend at both ends of a cell, which hides the creases
    // plain linear blending would show along lattice lines.
    fu = fu * fu * (3 - 2 * fu);
    fv = fv * fv * (3 - 2 * fv);
    double top = LatticeValue(seed, i, j) * (1 - fu) + LatticeValue(seed, i + 1, j) * fu;
    double bottom = LatticeValue(seed, i, j + 1) * (1 - fu) + LatticeValue(seed, i + 1, j + 1) * fu;
    return top * (1 - fv) + bottom * fv;
}

// A raised plate lit from the top left. t runs from dark to light here, so the ramp should have
// its darkest entry first.
void MetalPanel(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, int bevel) {
    VerticalGradient(canvas, x1, y1, x2, y2, ramp, 0.62, 0.38);
    for (int i = 0; i < bevel; ++i) {
        // Each ring inwards loses contrast: the top edge goes 0.95, 0.83, 0.71 and the bottom edge
        // 0.08, 0.16, 0.24 as i rises from 0 to 2.
        double light = 0.95 - 0.12 * i, dark = 0.08 + 0.08 * i;
        FillBox(canvas, x1 + i, y1 + i, x2 - i, y1 + i + 1, RampEntry(ramp, light));
        FillBox(canvas, x1 + i, y1 + i, x1 + i + 1, y2 - i, RampEntry(ramp, light - 0.08));
        FillBox(canvas, x1 + i, y2 - i - 1, x2 - i, y2 - i, RampEntry(ramp, dark));
        // Starts one row down so the top right corner keeps the light colour; drawn last, it takes
        // the bottom right corner from the bottom edge.
        FillBox(canvas, x2 - i - 1, y1 + i + 1, x2 - i, y2 - i, RampEntry(ramp, dark + 0.06));
    }
}

// The reverse lighting of MetalPanel, dark above and left. The light strips start one pixel in, so
// the top right and bottom left corners stay dark.
void SunkenBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t dark, uint8_t light,
               uint8_t inside) {
    FillBox(canvas, x1, y1, x2, y2, inside);
    FillBox(canvas, x1, y1, x2, y1 + 1, dark);
    FillBox(canvas, x1, y1, x1 + 1, y2, dark);
    FillBox(canvas, x1 + 1, y2 - 1, x2, y2, light);
    FillBox(canvas, x2 - 1, y1 + 1, x2, y2, light);
}

// ---- Text -----------------------------------------------------------------------------

int GameText(Canvas& canvas, std::string_view text, int x, int y, uint8_t colour) {
    // Pen is shared state that DrawText works from, so it is set afresh for every call. Its x
    // afterwards is returned to let a caller continue the line, and coordinates must fit 16 bits.
    Pen = {int16_t(x), int16_t(y), colour};
    DrawText(text, canvas.pixels);
    return Pen.x;
}

int GameTextWidth(std::string_view text) {
    int width = 0;
    // Spaces and codes above Z take 4 pixels, everything else 8, so "A B" is 20 wide. The cast
    // makes bytes above 127 count as high codes where char is signed.
    for (char ch : text) width += (ch == ' ' || uint8_t(ch) > 'Z') ? 4 : 8;
    return width;
}

// y is the row of the dots themselves, unlike in BigUmlaut, which places them above the y it is
// given.
void GameUmlaut(Canvas& canvas, int x, int y, uint8_t colour) {
    Pixel(canvas, x + 1, y, colour);
    Pixel(canvas, x + 5, y, colour);
}

namespace {

// Lays the enlarged glyphs of `text` into a mask: 1 body, 2 shade. Returns the end x.
int BigMask(std::vector<uint8_t>& mask, std::string_view text, int x, int y, int scale) {
    for (char ch : text) {
        uint8_t code = uint8_t(ch);
        if (code == ' ') {
            x += 4 * scale;
            continue;
        }
        // Only A to ] have glyphs here. Other characters, digits included, draw nothing but still
        // advance by the rule GameTextWidth uses.
        if (code >= 'A' && code <= ']') {
            const Glyph& glyph = LetterFont[code - 'A'];
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 7; ++c) {
                    // Bit 0 is the leftmost column. The first nine rows say which pixels exist,
                    // the next nine which of those are shade; a shade bit without its body bit is
                    // ignored.
                    if (!(glyph[r] & (1 << c))) continue;
                    uint8_t kind = (glyph[r + 9] & (1 << c)) ? 2 : 1;
                    for (int py = 0; py < scale; ++py)
                        for (int px = 0; px < scale; ++px) {
                            int gx = x + c * scale + px, gy = y + r * scale + py;
                            if (Inside(gx, gy)) mask[gy * kCanvasWidth + gx] = kind;
                        }
                }
        }
        x += (code <= 'Z' ? 8 : 4) * scale;
    }
    return x;
}

// Draws in two passes: the whole text goes into a mask first, because an outline pixel can only be
// recognised once all its neighbours are known. body is called for each body pixel, and a negative
// outline means none.
template <typename BodyColour>
int DrawBig(Canvas& canvas, std::string_view text, int x, int y, int scale, BodyColour body,
            uint8_t edge, int outline) {
    std::vector<uint8_t> mask(kCanvasWidth * kCanvasHeight, 0);
    int end = BigMask(mask, text, x, y, scale);
    auto at = [&](int px, int py) { return Inside(px, py) ? mask[py * kCanvasWidth + px] : 0; };
    // The box is one pixel larger on every side to leave room for the outline, then cut to the
    // canvas.
    int x1 = std::max(0, x - 1), x2 = std::min(kCanvasWidth, end + 1);
    int y1 = std::max(0, y - 1), y2 = std::min(kCanvasHeight, y + 9 * scale + 1);
    Paint(canvas, x1, y1, x2, y2, [&](int px, int py) {
        uint8_t kind = at(px, py);
        if (kind == 1) return int(body(px, py));
        if (kind == 2) return int(edge);
        if (outline < 0) return -1;
        // Diagonal neighbours count too, so the outline closes around corners. Only pixels outside
        // the glyphs get here, so it never eats into the letters.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(px + dx, py + dy)) return outline;
        return -1;
    });
    return end;
}

}  // namespace

int BigText(Canvas& canvas, std::string_view text, int x, int y, int scale, uint8_t body,
            uint8_t edge, int outline) {
    return DrawBig(
        canvas, text, x, y, scale, [&](int, int) { return body; }, edge, outline);
}

int BigRampText(Canvas& canvas, std::string_view text, int x, int y, int scale, Ramp ramp,
                double t0, double t1, uint8_t edge, int outline) {
    // The ramp spans the nine glyph rows: at scale 2 they cover 18 pixels, so the divisor is 17
    // and the last row reaches t1.
    double height = std::max(1, 9 * scale - 1);
    return DrawBig(
        canvas, text, x, y, scale,
        [&](int px, int py) {
            return DitherRamp(ramp, t0 + (t1 - t0) * (py - y) / height, px, py);
        },
        edge, outline);
}

// Holds because BigMask advances by the same 8 and 4 units: "A B" at scale 3 is 60 wide, and
// BigText returns x + 60.
int BigTextWidth(std::string_view text, int scale) {
    return GameTextWidth(text) * scale;
}

void BigUmlaut(Canvas& canvas, int x, int y, int scale, uint8_t colour) {
    // Leaves a gap of half a dot, at least one pixel, above y. At scale 3 the dots fill rows y - 4
    // to y - 2 and row y - 1 stays clear.
    int top = y - scale - std::max(1, scale / 2);
    FillBox(canvas, x + scale, top, x + 2 * scale, top + scale, colour);
    FillBox(canvas, x + 5 * scale, top, x + 6 * scale, top + scale, colour);
}

// ---- Random texture -------------------------------------------------------------------

uint32_t NextRandom(Random& random) {
    // xorshift32: small, fast and the same everywhere.
    uint32_t s = random.state ? random.state : 0x9E3779B9u;
    // These shifts turn 0 into 0 for ever, which is why a zero state was replaced by a constant
    // above. A nonzero state never becomes zero.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    random.state = s;
    return s;
}

// Gives 0 to range - 1. A range of 0 or less returns 0 without advancing the generator, so the
// numbers that follow are unaffected.
int RandomInt(Random& random, int range) {
    return range <= 0 ? 0 : int(NextRandom(random) % uint32_t(range));
}

double RandomUnit(Random& random) {
    // The top 24 bits over 2 to the 24th give a value from 0 up to but not including 1.
    return (NextRandom(random) >> 8) / double(1u << 24);
}

// ---- Coding and looking ---------------------------------------------------------------

uint32_t CodedSize(const Canvas& canvas) {
    // The same rules as EncodePicture: runs of up to 63 within a row, single bytes below
    // C0h stored as themselves, everything else as a two-byte run.
    uint32_t size = 0;
    // Runs start afresh on each row. A stretch of 130 equal pixels splits into 63 + 63 + 4 and
    // costs six bytes.
    for (int y = 0; y < kCanvasHeight; ++y) {
        const uint8_t* row = canvas.pixels + y * kCanvasWidth;
        int x = 0;
        while (x < kCanvasWidth) {
            int run = 1;
            while (x + run < kCanvasWidth && run < 63 && row[x + run] == row[x]) ++run;
            // A lone pixel of colour 5 costs one byte, a lone pixel of colour 200 costs two, as
            // does any longer run.
            size += (run == 1 && row[x] < 0xC0) ? 1 : 2;
            x += run;
        }
    }
    return size;
}

Bytes EncodeCanvas(const Canvas& canvas, int file) {
    return EncodePicture(canvas.pixels, file);
}

bool WritePng(const std::string& path, const uint8_t* pixels, const uint8_t* palette, int scale) {
    if (scale < 1) scale = 1;
    int width = kCanvasWidth * scale, height = kCanvasHeight * scale;
    std::vector<uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Palette entries are three bytes each. Dividing by scale repeats each pixel as a
            // square block, with no smoothing.
            const uint8_t* entry = palette + 3 * pixels[(y / scale) * kCanvasWidth + x / scale];
            uint8_t* out = &rgb[(std::size_t(y) * width + x) * 3];
            // Widens 6-bit colour levels to 8 bits by repeating the top bits below, so 63 becomes
            // 255 and 0 stays 0; a shift alone would stop at 252.
            for (int k = 0; k < 3; ++k) out[k] = uint8_t((entry[k] << 2) | (entry[k] >> 4));
        }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

void ShownPalette(int file, uint8_t (&palette)[kPaletteSize], int selected) {
    std::memset(palette, 0, kPaletteSize);
    switch (file) {
        case kPict1:
            std::memcpy(palette, BoardPalette, kPaletteSize);
            break;
        case kPict2: {
            // As the menu shows it: one item highlighted and the fire window black.
            std::memcpy(palette, MenuPalette, kPaletteSize);
            const uint8_t blue[12] = {0, 0, 63, 0, 0, 44, 0, 0, 25, 0, 0, 6};
            // selected is the first of four consecutive entries to turn blue, not an item number,
            // and may be at most 252. A negative value leaves the menu without a highlight.
            if (selected >= 0) std::memcpy(palette + 3 * selected, blue, sizeof blue);
            // Entry 254 is the one PaintFire looks for as the window, so any part the fire does
            // not cover shows black.
            palette[3 * 254] = palette[3 * 254 + 1] = palette[3 * 254 + 2] = 0;
            break;
        }
        case kPict3:
            // Their 172 bytes written over the menu's palette (the last byte starts entry 57
            // and changes nothing), then the four text colours.
            std::memcpy(palette, MenuPalette, kPaletteSize);
            // The division drops the incomplete entry: 172 / 3 is 57, so 171 bytes are copied.
            std::memcpy(palette, CreditsPalette, 3 * (kCreditsPaletteSize / 3));
            // Each record is an entry number followed by its three levels. This must come after
            // the copy above, or that could overwrite them.
            for (const auto& t : kCreditTextColours) std::memcpy(palette + 3 * t[0], t + 1, 3);
            break;
        case kPict5:
            std::memcpy(palette, IntroPalette, kPaletteSize);
            break;
        case kPict6:
            std::memcpy(palette, GameOverPalette, kPaletteSize);
            break;
        default:
            std::memcpy(palette, AnimationPalette, kPaletteSize);
            break;
    }
}

// picture must have room for kFrameSize bytes. PICT.1 is stored as plain pixels and copied; the
// others are decoded. Input that is too short is padded with zeros, and input beyond a frame is
// cut off.
void DecodeFile(int file, const Bytes& bytes, uint8_t* picture) {
    if (file == kPict1) {
        std::fill_n(picture, kFrameSize, 0);
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kFrameSize), picture);
        return;
    }
    // The decoder reads a whole frame's worth of source, as the game's buffers are.
    std::vector<uint8_t> source(kFrameSize, 0);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kFrameSize), source.begin());
    DecodePicture(source.data(), picture);
}

void BurnFire(int frames) {
    // The grid is shared with the game's fire code, so it is emptied first; otherwise the result
    // would depend on what burned before.
    std::fill(std::begin(FireGrid), std::end(FireGrid), 0);
    pc::SetRandSeed(0x46495245);  // the same fire every time
    for (int i = 0; i < frames; ++i) SpreadFire();
}

void PaintFire(uint8_t* picture) {
    // The menu's own drawing: cell (r, c) of rows 1 to 24 a block of 2x2 pixels from
    // (50 + 2c, 34 + 2r), entry 120 + heat, wherever the picture shows the window.
    for (int r = 1; r <= 24; ++r)
        for (int c = 0; c < kFireColumns; ++c)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The cell at r = 1, c = 0 covers columns 50 and 51 of rows 36 and 37.
                    const int at = (34 + 2 * r + dy) * kCanvasWidth + 50 + 2 * c + dx;
                    // The test lets anything drawn in front of the window stay in front of the
                    // fire. It relies on the picture being decoded already and the grid filled by
                    // BurnFire.
                    if (picture[at] == 254)
                        picture[at] = uint8_t(FireGrid[r * kFireColumns + c] + 120);
                }
}

// Writes each chosen picture at normal and triple size. An empty list selects all; names that
// match no file are skipped silently. The first failed write returns false and leaves the earlier
// PNGs in place.
bool WritePicturePngs(const std::string& folder, const std::vector<std::string>& only) {
    std::vector<uint8_t> picture(kFrameSize);
    for (int file = 0; file < kPictureFileCount; ++file) {
        const std::string name = kDataFiles[file].name;
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        DecodeFile(file, MakeDataFile(file), picture.data());
        if (file == kPict2) {
            // The fire starts from an empty grid, so it needs many steps to build up before it is
            // painted.
            BurnFire(200);
            PaintFire(picture.data());
        }
        uint8_t palette[kPaletteSize];
        // The menu with item 1 selected, as it opens.
        ShownPalette(file, palette, 16);
        // PICT.1 as pict1.png, and so on.
        std::string png;
        for (char c : name) {
            if (c != '.') png += char(std::tolower(static_cast<unsigned char>(c)));
        }
        for (int scale : {1, 3}) {
            std::string path = folder + "/" + png + (scale == 1 ? "" : "x3") + ".png";
            if (!WritePng(path, picture.data(), palette, scale)) return false;
        }
    }
    return true;
}

// Half the tower's width at row y, as two parabolas that meet without a kink at the waist. waist
// is a fraction of the height from the top and must lie strictly between 0 and 1, or a divisor can
// be zero.
double TowerHalfWidth(int y, int top, int base, double waist, int footHalf) {
    const double waistY = top + (base - top) * waist;
    const double waistHalf = footHalf * 0.62;
    const double u = (y - waistY) / (y > waistY ? (base - waistY) : (waistY - top));
    // u is -1 at the top and 1 at the base, so footHalf 100 gives 74 at the top, 62 at the waist
    // and 100 at the foot.
    const double spread = y > waistY ? footHalf - waistHalf : footHalf * 0.74 - waistHalf;
    return waistHalf + spread * u * u;
}

int TowerHeight(int footHalf) {
    // The height is 1.3 times the foot's full width as seen on screen: footHalf 30 gives 78 pixel
    // widths, which the aspect then converts to rows.
    return int(std::lround(2 * footHalf * 1.3 / layout::kPixelAspect));
}
