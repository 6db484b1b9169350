// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/caption.h"

namespace {

// Bold capitals six rows high, two-pixel stems and one-pixel counters: at this size the
// caption has to be read at a glance on the white flash, so the shapes stay plain.
struct CaptionGlyph {
    char code;
    int width;
    const char* rows[kCaptionBodyHeight];
};

constexpr CaptionGlyph kGlyphs[] = {
    {'A', 5, {".###.", "##.##", "##.##", "#####", "##.##", "##.##"}},
    {'C', 5, {".####", "##...", "##...", "##...", "##...", ".####"}},
    {'D', 5, {"####.", "##.##", "##.##", "##.##", "##.##", "####."}},
    {'E', 4, {"####", "##..", "###.", "##..", "##..", "####"}},
    {'F', 4, {"####", "##..", "###.", "##..", "##..", "##.."}},
    {'H', 5, {"##.##", "##.##", "#####", "##.##", "##.##", "##.##"}},
    {'I', 2, {"##", "##", "##", "##", "##", "##"}},
    {'K', 5, {"##.##", "####.", "###..", "####.", "##.##", "##.##"}},
    {'L', 4, {"##..", "##..", "##..", "##..", "##..", "####"}},
    {'M', 7, {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##"}},
    {'N', 6, {"##..##", "###.##", "######", "##.###", "##..##", "##..##"}},
    {'O', 5, {".###.", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {'P', 5, {"####.", "##.##", "##.##", "####.", "##...", "##..."}},
    {'R', 5, {"####.", "##.##", "##.##", "####.", "##.##", "##.##"}},
    {'S', 5, {".####", "##...", ".###.", "...##", "...##", "####."}},
    {'T', 6, {"######", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'U', 5, {"##.##", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {'V', 5, {"##.##", "##.##", "##.##", "##.##", ".###.", "..#.."}},
    {'Y', 6, {"##..##", "##..##", ".####.", "..##..", "..##..", "..##.."}},
    {'!', 2, {"##", "##", "##", "##", "..", "##"}},
};

constexpr int kLetterGap = 1;  // one column of edge between letters
constexpr int kWordGap = 4;    // columns between the last and first letter of two words

constexpr const CaptionGlyph* FindGlyph(char code) {
    for (const CaptionGlyph& glyph : kGlyphs) {
        if (glyph.code == code) return &glyph;
    }
    return nullptr;
}

constexpr int LineWidth(const char* text) {
    int width = 0;
    bool first = true;
    for (const char* c = text; *c; ++c) {
        if (*c == ' ') {
            width += kWordGap - kLetterGap;
            continue;
        }
        if (!first) width += kLetterGap;
        width += FindGlyph(*c)->width;
        first = false;
    }
    return width;
}

constexpr bool Near(const CaptionBitmap& bitmap, int row, int column, uint8_t value) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int r = row + dy, c = column + dx;
            if (r >= 0 && r < kCaptionRows && c >= 0 && c < kCaptionColumns &&
                bitmap.pixels[r][c] == value) {
                return true;
            }
        }
    }
    return false;
}

// The bodies of both lines, centred, then the two edges grown outward one pixel at a time
// (a pixel touching the previous layer, diagonals included, joins the next).
constexpr CaptionBitmap BuildCaption() {
    CaptionBitmap bitmap{};
    for (int line = 0; line < 2; ++line) {
        const char* text = kCaptionLines[line];
        int x = (kCaptionColumns - LineWidth(text)) / 2;
        for (const char* c = text; *c; ++c) {
            if (*c == ' ') {
                x += kWordGap - kLetterGap;
                continue;
            }
            const CaptionGlyph* glyph = FindGlyph(*c);
            for (int r = 0; r < kCaptionBodyHeight; ++r) {
                for (int p = 0; p < glyph->width; ++p) {
                    if (glyph->rows[r][p] == '#') {
                        bitmap.pixels[kCaptionBodyTop[line] + r][x + p] = 1;
                    }
                }
            }
            x += glyph->width + kLetterGap;
        }
    }
    for (uint8_t layer = 2; layer <= 3; ++layer) {
        CaptionBitmap grown = bitmap;
        for (int r = 0; r < kCaptionRows; ++r) {
            for (int c = 0; c < kCaptionColumns; ++c) {
                if (bitmap.pixels[r][c] == 0 && Near(bitmap, r, c, uint8_t(layer - 1))) {
                    grown.pixels[r][c] = layer;
                }
            }
        }
        bitmap = grown;
    }
    return bitmap;
}

// Both lines, with their two edges on each side, must fit the 225 columns.
static_assert(LineWidth(kCaptionLines[1]) + 4 <= kCaptionColumns);
static_assert(LineWidth(kCaptionLines[0]) + 4 <= kCaptionColumns);

}  // namespace

constexpr CaptionBitmap kBuiltCaption = BuildCaption();
const CaptionBitmap StoryCaption = kBuiltCaption;
