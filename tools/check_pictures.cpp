// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The pictures' figures of the generator's check (check.h): pinstripes, the round things
// at 4:3, the board's lamps lit against unlit, and the menu's selection and fire.
#include <algorithm>
#include <cmath>
#include <vector>

#include "check.h"
#include "draw.h"
#include "game/menu.h"
#include "graphics/palettes.h"
#include "layout.h"

namespace {

using Picture = std::vector<uint8_t>;

// Relative luminance of a 6-bit DAC colour as the window shows it: 8 bits as the host
// makes them, through the sRGB curve, with the usual weights of red, green and blue.
double Luminance(const uint8_t* rgb) {
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
        const double s = ((rgb[k] << 2) | (rgb[k] >> 4)) / 255.0;
        sum += weights[k] * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The contrast of two luminances, lighter over darker, with the usual flare of 0.05.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// CIE lightness (0..100) of a luminance.
double Lightness(double y) {
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// Pinstripes: a pixel whose rows above and below match each other but not it. At 3x and 4x
// two colours alternating row by row read as scan lines.
void CheckStripes(const Picture (&pictures)[kPictureFileCount], Report& report) {
    for (int id = 0; id < kPictureFileCount; ++id) {
        const Picture& p = pictures[id];
        long alternating = 0;
        for (int y = 1; y < kCanvasHeight - 1; ++y)
            for (int x = 0; x < kCanvasWidth; ++x) {
                const uint8_t above = p[(y - 1) * kCanvasWidth + x];
                alternating +=
                    above == p[(y + 1) * kCanvasWidth + x] && above != p[y * kCanvasWidth + x];
            }
        const double share = 100.0 * double(alternating) / (kCanvasWidth * (kCanvasHeight - 2));
        Figure(report, share <= 5.0, "%s: %.1f %% row-alternating pixels (at most 5 %%)",
               kDataFiles[id].name, share);
    }
}

// The round things: the box of their pixels, and its height against its width as the 4:3
// screen shows them (1.00 is round).
void CheckRounds(const Picture (&pictures)[kPictureFileCount], Report& report) {
    using namespace layout;
    std::vector<Round> rounds;
    const char* const lamps[4] = {"red lamp", "green lamp", "blue lamp", "yellow lamp"};
    for (int i = 0; i < 4; ++i)
        rounds.push_back(
            {kPict1, lamps[i], LampX(i), kLampY, kLampHalfWidth, 1 + 20 * i, 20 + 20 * i});
    rounds.push_back({kPict5, "emblem's ring", kEmblemX, kEmblemY, kEmblemHalfWidth, 32, 95});
    rounds.push_back({kPict7, "sun", kSunX, kSunY, kSunHalfWidth, 25, 27, 4});
    rounds.push_back({kPict3, "moon", kMoonX, kMoonY, kMoonHalfWidth, 16, 31});
    rounds.push_back({kPict8, "left gauge", GaugeX(0), kGaugeY, kGaugeHalfWidth, 142, 173});
    rounds.push_back({kPict8, "right gauge", GaugeX(1), kGaugeY, kGaugeHalfWidth, 142, 173});
    for (const Round& r : rounds) {
        const Picture& p = pictures[r.file];
        const int reach = r.halfWidth + r.margin;
        int x1 = kCanvasWidth, y1 = kCanvasHeight, x2 = -1, y2 = -1;
        for (int y = std::max(0, r.cy - reach); y <= std::min(kCanvasHeight - 1, r.cy + reach); ++y)
            for (int x = std::max(0, r.cx - reach); x <= std::min(kCanvasWidth - 1, r.cx + reach);
                 ++x) {
                const int v = p[y * kCanvasWidth + x];
                if (v < r.first || v > r.last) continue;
                x1 = std::min(x1, x), x2 = std::max(x2, x);
                y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
        if (x2 < 0) {
            Figure(report, false, "%s, %s: not found", kDataFiles[r.file].name, r.what.data());
            continue;
        }
        const int w = x2 - x1 + 1, h = y2 - y1 + 1;
        const double shown = h * kPixelAspect / w;
        Figure(report, std::fabs(shown - 1.0) <= 0.05,
               "%s, %s: %dx%d pixels, %.2f as tall as wide at 4:3 (round: 0.95 to 1.05)",
               kDataFiles[r.file].name, r.what.data(), w, h, shown);
    }
}

// Each lamp lit against unlit. Lighting raises every one of its 20 entries by 15 levels,
// so the contrast of the glass's mean luminance, lit against unlit, hardly depends on the
// picture (rings of equal width gave 1.50, 2.06, 1.20, 2.19); what the picture decides is
// how much of the glass glows bright when it is lit: the share at level 48 (3/4 of full) or
// above, which rings of equal width kept to 9 %.
void CheckLamps(const Picture& board, Report& report) {
    const char* const names[4] = {"red", "green", "blue", "yellow"};
    const bool channels[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    long counts[256] = {};
    for (uint8_t v : board) ++counts[v];
    for (int lamp = 0; lamp < 4; ++lamp) {
        double unlit = 0, lit = 0;
        long pixels = 0, bright = 0;
        for (int i = 0; i < kLampEntries; ++i) {
            const long n = counts[1 + 20 * lamp + i];
            uint8_t dim[3], raised[3];
            for (int k = 0; k < 3; ++k) {
                dim[k] = channels[lamp][k] ? kLampRamp[i] : 0;
                raised[k] = channels[lamp][k] ? uint8_t(kLampRamp[i] + 15) : 0;
            }
            unlit += n * Luminance(dim);
            lit += n * Luminance(raised);
            pixels += n;
            if (kLampRamp[i] + 15 >= 48) bright += n;
        }
        if (pixels == 0) {
            Figure(report, false, "PICT.1, %s lamp: no pixels in its entries", names[lamp]);
            continue;
        }
        unlit /= double(pixels), lit /= double(pixels);
        const double share = 100.0 * double(bright) / double(pixels);
        Figure(report, share >= 25,
               "PICT.1, %s lamp lit: %.0f %% of its glass at level 48 or above (at least 25 %%); "
               "lit against unlit: contrast %.2f, lightness %.0f to %.0f",
               names[lamp], share, Contrast(lit, unlit), Lightness(unlit), Lightness(lit));
    }
}

// The menu: every label outlined in its group's darkest entry; the selected label, blue
// on its plate, against each label green on its own; and the cut-out letters within the
// fire's hot columns.
void CheckMenu(const Picture& menu, Report& report) {
    uint8_t shown[kPaletteSize];
    ShownPalette(kPict2, shown);
    const uint8_t green[3] = {0, 63, 0}, blue[3] = {0, 0, 63};
    double bestUnselected = 0, worstSelected = 1e9;
    long edges = 0, outlined = 0;
    for (const layout::MenuLabel& label : layout::kMenuLabels) {
        const layout::LabelPlace place = layout::MenuLabelPlace(label);
        const int n = label.group;
        // The plate: the commonest colour of the plate outside the group's own entries.
        long counts[256] = {};
        for (int y = place.y1; y < place.y2; ++y)
            for (int x = place.x1; x < place.x2; ++x) {
                const int v = menu[y * kCanvasWidth + x];
                if (v < n || v > n + 3) ++counts[v];
            }
        const int plate = int(std::max_element(counts, counts + 256) - counts);
        const double plateY = Luminance(shown + 3 * plate);
        bestUnselected = std::max(bestUnselected, Contrast(Luminance(green), plateY));
        worstSelected = std::min(worstSelected, Contrast(Luminance(blue), plateY));
        // The pixels next to the letters' bodies and shades that are not letter themselves.
        auto letter = [&](int x, int y) {
            const int v = menu[y * kCanvasWidth + x];
            return v == n || v == n + 1;
        };
        for (int y = place.y + 1; y <= place.y + 9; ++y)
            for (int x = place.x1; x < place.x2; ++x) {
                if (!letter(x, y)) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (letter(x + dx, y + dy)) continue;
                        ++edges;
                        outlined += menu[(y + dy) * kCanvasWidth + x + dx] == n + 3;
                    }
            }
    }
    const double share = edges ? 100.0 * double(outlined) / double(edges) : 0;
    Figure(report, share >= 95,
           "PICT.2: %.0f %% of the labels' edges in their group's darkest "
           "entry (at least 95 %%)",
           share);
    Figure(report, worstSelected > 1.5 * bestUnselected,
           "PICT.2: the selected label stands out most: blue on its plate %.2f:1 against at "
           "best %.2f:1 for a label green on its plate (at least 1.5 times)",
           worstSelected, bestUnselected);

    // The fire's heat over the drawn rows of each cell column, after it has settled.
    std::vector<double> heat(kFireColumns, 0);
    BurnFire(100);
    for (int frame = 0; frame < 4000; ++frame) {
        SpreadFire();
        for (int r = 1; r <= 24; ++r)
            for (int c = 0; c < kFireColumns; ++c) heat[c] += FireGrid[r * kFireColumns + c];
    }
    const double hottest = *std::max_element(heat.begin(), heat.end());
    double coolest = 1;
    int coolestX = 0;
    for (int c = 0; c < kFireColumns; ++c)
        for (int y = 36; y < 84; ++y)
            for (int x = 50 + 2 * c; x < 52 + 2 * c; ++x)
                if (menu[y * kCanvasWidth + x] == 254 && heat[c] / hottest < coolest)
                    coolest = heat[c] / hottest, coolestX = x;
    Figure(report, coolest >= 0.8,
           "PICT.2: the fire in the cut-out letters at least %.0f %% of its hottest column's "
           "heat (at x %d; at least 80 %%)",
           100 * coolest, coolestX);
}

}  // namespace

void CheckPictures(const FolderFiles& files, Report& report) {
    Picture pictures[kPictureFileCount];
    for (int id = 0; id < kPictureFileCount; ++id) {
        pictures[id].assign(kFrameSize, 0);
        DecodeFile(id, files.file[id], pictures[id].data());
    }
    CheckStripes(pictures, report);
    CheckRounds(pictures, report);
    CheckLamps(pictures[kPict1], report);
    CheckMenu(pictures[kPict2], report);
}
