// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The drawing kit of the picture makers: plain procedures on a 320x200 canvas of palette
// indexes, the shapes, ramps and dithering that VGA pictures of the early 1990s were made
// of, the game's own letter font (as it is and enlarged), a seeded random for texture, and
// the checks of a picture's coded size and a PNG of it for looking at.
//
// Owns nothing global. Used by: tools/pict_*.cpp.
//
// Conventions: coordinates are pixels, x 0..319 left to right, y 0..199 top to bottom;
// everything is clipped to the canvas, so shapes may hang over its edges. Rectangles are
// given as (x1, y1) included up to (x2, y2) excluded, like the game's FillRect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator.h"
#include "graphics/screen.h"

constexpr int kCanvasWidth = kScreenWidth;
constexpr int kCanvasHeight = kScreenHeight;

struct Canvas {
    uint8_t pixels[kCanvasWidth * kCanvasHeight];
};

struct Point {
    int x, y;
};

// A palette ramp: `count` consecutive entries from `first`; position 0.0 is `first`, 1.0
// is the last entry. Give a negative count for a ramp that runs downwards from `first`
// (for instance the board's grey ramp, light at 81 and black at 111: {111, -31}).
struct Ramp {
    int first;
    int count;
};

// ---- Pixels and plain shapes ----------------------------------------------------------

// Fills the whole canvas with one colour.
void Clear(Canvas& canvas, uint8_t colour);
// Sets one pixel; outside the canvas nothing happens.
void Pixel(Canvas& canvas, int x, int y, uint8_t colour);
// Reads one pixel; 0 outside the canvas.
uint8_t GetPixel(const Canvas& canvas, int x, int y);
// A filled rectangle from (x1, y1) up to but not including (x2, y2).
void FillBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);
// The one-pixel outline of the same rectangle.
void FrameBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);
// A straight line, both end points included.
void Line(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);
// A line `width` pixels thick (a row of filled discs along it).
void ThickLine(Canvas& canvas, int x1, int y1, int x2, int y2, int width, uint8_t colour);
// A filled disc that is round on the 4:3 screen: `halfWidth` columns either side of
// (cx, cy) and 5/6 of that in rows (a disc 61 wide is 51 tall).
void FillDisc(Canvas& canvas, int cx, int cy, int halfWidth, uint8_t colour);
// A filled ellipse with the half axes rx and ry, in pixels.
void FillEllipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour);
// How far (x, y) lies from (cx, cy) as the 4:3 screen shows it, in columns: rows count 1.2.
double ScreenDistance(int x, int y, int cx, int cy);
// A filled polygon (even-odd rule), corners in order; pixel centres inside are set.
void FillPolygon(Canvas& canvas, const std::vector<Point>& corners, uint8_t colour);

// ---- Ramps, gradients and dithering ---------------------------------------------------

// The ordered-dither threshold at a pixel, in 0..1 (exclusive): the 4x4 Bayer matrix laid
// on pairs of rows, so that a dithered area never alternates row by row (two colours
// changing every row read as scan lines at 3x and 4x); its dots are two rows tall, which
// on the 4:3 screen is 1 wide and 2.4 tall.
double BayerThreshold(int x, int y);
// The ramp entry for position t (0..1, clamped) at pixel (x, y), dithered between the two
// nearest entries with the Bayer matrix, so that a short ramp still looks smooth.
uint8_t DitherRamp(Ramp ramp, double t, int x, int y);
// The nearest ramp entry for position t, without dithering.
uint8_t RampEntry(Ramp ramp, double t);
// The same over two ramps run end to end, `upper` first (a sky that takes its entries from
// two parts of the palette).
uint8_t JoinedRampEntry(Ramp upper, Ramp lower, double t);
// Fills the rectangle with the ramp running from t0 at the top row to t1 at the bottom.
void VerticalGradient(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, double t0,
                      double t1);
// The same from t0 at the left column to t1 at the right.
void HorizontalGradient(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, double t0,
                        double t1);
// A disc round on the 4:3 screen (FillDisc) whose colour follows the distance from the
// centre: t0 at the centre, t1 at the rim, dithered. With `rings` > 0 it is instead made of
// that many concentric rings, ring i (from the centre, 0-based) in the ramp's entry i,
// undithered: the board's lamps, whose every entry must show. Ring i reaches out to
// (i + 1) / rings of the half width raised to the power 1 / `spread`: 1 gives rings of
// equal width, 2 rings of equal area, whose inner entries cover far more pixels.
void RadialDisc(Canvas& canvas, int cx, int cy, int halfWidth, Ramp ramp, double t0, double t1,
                int rings = 0, double spread = 1);
// Calls `shade(x, y)` for every pixel of the rectangle (clipped) and sets the pixel to its
// result, unless the result is negative. For textures and masks that the shapes above do
// not cover.
template <typename Shade>
void Paint(Canvas& canvas, int x1, int y1, int x2, int y2, Shade shade) {
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > kCanvasWidth) x2 = kCanvasWidth;
    if (y2 > kCanvasHeight) y2 = kCanvasHeight;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            int v = shade(x, y);
            if (v >= 0) canvas.pixels[y * kCanvasWidth + x] = uint8_t(v);
        }
}

// Recolours the pixels of colour `from` in the rectangle row by row along the ramp (t0 at
// the top row, t1 at the bottom), undithered: flat rows code to long runs. Draw text or a
// shape in a spare colour first, then shade it with this.
void RecolourRows(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t from, Ramp ramp,
                  double t0, double t1);
// Smooth value noise in 0..1: random levels on a lattice `cell` pixels apart, blended
// between them; the same seed gives the same texture.
double ValueNoise(uint32_t seed, double x, double y, double cell);

// A raised metal panel: a vertical gradient in the ramp with a light top and left edge and
// a dark bottom and right edge `bevel` pixels wide.
void MetalPanel(Canvas& canvas, int x1, int y1, int x2, int y2, Ramp ramp, int bevel);
// A sunken well inside a panel: dark top and left edge, light bottom and right, `inside`
// filling the rest.
void SunkenBox(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t dark, uint8_t light,
               uint8_t inside);

// ---- Text -----------------------------------------------------------------------------

// Draws `text` with the game's own DrawText (LetterFont, body `colour`, shade colour + 1)
// with the pen at (x, y): the glyphs' top row is y + 1. Returns the pen's x afterwards.
int GameText(Canvas& canvas, std::string_view text, int x, int y, uint8_t colour);
// The width in pixels that the game's DrawText advances for `text`.
int GameTextWidth(std::string_view text);
// The two dots of an Ä over an A drawn by GameText at glyph column x (the A's own pen x)
// with the pen at y: single pixels at (x + 1, y) and (x + 5, y), as the game's screens do.
void GameUmlaut(Canvas& canvas, int x, int y, uint8_t colour);

// LetterFont enlarged `scale` times (2 or 3 look best): each font pixel becomes a block of
// scale x scale, body pixels in `body`, shade pixels in `edge`, and, when `outline` is not
// negative, a one-pixel ring around the letters in that colour, so that they stand clear
// of any background. The top left of the first glyph is (x, y). Letters advance 8 x scale,
// blanks and punctuation 4 x scale. Returns the x after the last character.
int BigText(Canvas& canvas, std::string_view text, int x, int y, int scale, uint8_t body,
            uint8_t edge, int outline = -1);
// The same with the body shaded from top to bottom along a ramp (t0 at the top of the
// letters, t1 at their bottom, dithered): chrome and gold lettering.
int BigRampText(Canvas& canvas, std::string_view text, int x, int y, int scale, Ramp ramp,
                double t0, double t1, uint8_t edge, int outline = -1);
// The width BigText takes for `text` at `scale`.
int BigTextWidth(std::string_view text, int scale);
// The dots of a big Ä over the A whose glyph starts at x (same x, y and scale as BigText):
// two scale x scale blocks above the letter's top row.
void BigUmlaut(Canvas& canvas, int x, int y, int scale, uint8_t colour);

// ---- Random texture -------------------------------------------------------------------

// A small seeded generator, the same sequence on every build, so the data files are too.
struct Random {
    uint32_t state;
};
uint32_t NextRandom(Random& random);
// An integer from 0 to range - 1.
int RandomInt(Random& random, int range);
// A number from 0 up to 1.
double RandomUnit(Random& random);

// The half width at row y of a hyperbolic cooling tower whose rim is at row `top` and foot
// at `base`: `footHalf` at the foot, narrowing to 0.62 of it at the waist (`waist` of the
// height down from the rim) and flaring to 0.74 of it at the rim.
double TowerHalfWidth(int y, int top, int base, double waist, int footHalf);
// The height in rows of a cooling tower whose foot is 2 x footHalf wide: 1.3 times its width
// as the 4:3 screen shows it, as the towers of a station stand.
int TowerHeight(int footHalf);

// ---- Coding and looking ---------------------------------------------------------------

// The number of bytes the generator's run-length coder (EncodePicture) makes of the
// canvas, so a maker can tune its detail to its file's budget.
uint32_t CodedSize(const Canvas& canvas);
// Codes the canvas into the table's file `file` at its size (EncodePicture, which ends the
// generator when it does not fit).
Bytes EncodeCanvas(const Canvas& canvas, int file);
// Writes a 320x200 picture through a 768-byte palette (6-bit levels) as a PNG, each pixel
// `scale` times enlarged. False when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* pixels, const uint8_t* palette,
              int scale = 1);
// The palette a picture is shown with (graphics/datafiles.h's file id): its own, the
// credits' over the menu's with their text colours, the menu's with the group from entry
// `selected` highlighted (none when negative) and the fire window black.
void ShownPalette(int file, uint8_t (&palette)[kPaletteSize], int selected = -1);
// A picture file's 320x200 pixels as the game gets them: raw, or decoded by the game's own
// decoder.
void DecodeFile(int file, const Bytes& bytes, uint8_t* picture);
// The menu's fire as the game burns it: FireGrid cleared and run `frames` frames.
void BurnFire(int frames);
// The fire of FireGrid drawn into the window pixels (254) of the menu picture, as the menu
// draws it each frame.
void PaintFire(uint8_t* picture);
// Writes PNGs of the generator's pictures, each decoded as the game decodes it and shown
// through its palette, into `folder` as pictN.png and, three times enlarged, pictNx3.png
// (kvra_gen --png FOLDER [PICT.N ...]); only the files named in `only` unless it is empty.
// The menu shows item 1 selected and its fire after a few seconds of burning.
// False on a write failure.
bool WritePicturePngs(const std::string& folder, const std::vector<std::string>& only = {});
