// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.2, the main menu: the title, a steel plate with the letters K.V.R.A cut through it
// so that the menu's fire burns inside them, and the seven item labels in a grid two wide,
// each on a plate of its own in its group's entries, over a neutral dark steel. The file's
// budget is small (7029 bytes), so the picture is made of flat rows and clean shapes, which
// code to long runs; no dithering.
#include <string_view>
#include <vector>

#include "draw.h"

namespace {

// Menu palette entries (graphics/palettes.cpp).
constexpr Ramp kBackground{1, 15};  // neutral dark steel, 1 darkest .. 15
constexpr Ramp kSteel{44, 32};      // 44 dark .. 75 light
constexpr Ramp kGold{76, 16};
constexpr uint8_t kFireWindow = 254;
constexpr uint8_t kBlack = 0;

// The fire area that the menu draws into: columns 50-279, rows 36-83.
constexpr int kFireLeft = 50, kFireTop = 36, kFireRight = 280, kFireBottom = 84;

struct Label {
    std::string_view text;
    int group;
    int column;  // 0 left, 1 right, 2 centred alone
    int row;
    int dots[3];  // glyph numbers (0-based) of the A's that are Ä, -1 for none
};

// Item order: 1, 2 / 3, 4 / 5, 6 / 7, with the groups of the menu.
constexpr Label kLabels[7] = {
    {"PELAA", 16, 0, 0, {-1, -1, -1}},         {"AANET", 40, 1, 0, {0, 1, -1}},
    {"TARINA", 24, 0, 1, {-1, -1, -1}},        {"NAPPAIMET", 36, 1, 1, {1, 4, -1}},
    {"TEKIJAT", 20, 0, 2, {5, -1, -1}},        {"LOPETA", 28, 1, 2, {-1, -1, -1}},
    {"KUNNIAN TAULU", 32, 2, 3, {-1, -1, -1}},
};

// The x of glyph `index` of `text` drawn from x at the given scale.
int GlyphX(std::string_view text, int index, int x, int scale) {
    return x + GameTextWidth(text.substr(0, index)) * scale;
}

void DrawBackground(Canvas& c) {
    // A neutral dark steel, one colour a row, a little lighter every third row like brushed
    // metal: the labels' plates and the fire stand out of it, and the blue of the selected
    // label keeps apart from it (on a blue background it sank in).
    for (int y = 0; y < 200; ++y) {
        const double t = 0.42 - 0.3 * y / 199.0 + (y % 3 == 0 ? 0.08 : 0.0);
        FillBox(c, 0, y, 320, y + 1, RampEntry(kBackground, t));
    }
}

void DrawTitle(Canvas& c) {
    // The game's name in gold over the plate, in the game's own letters. Their shade pixels
    // take the body's gold too: a second gold would cost some 300 bytes that the big letters
    // need, and flat gold reads as well from a distance. One pixel right of centre codes a
    // byte shorter.
    constexpr std::string_view kName = "KALVO VALLEY REACTOR ALERT";
    GameText(c, kName, (320 - GameTextWidth(kName)) / 2 + 1, 14, 200);
    RecolourRows(c, 0, 15, 320, 24, 200, kGold, 1.0, 0.55);
    RecolourRows(c, 0, 15, 320, 24, 201, kGold, 1.0, 0.55);
}

// The big letters K.V.R.A are drawn on the fire's own grid of 2x2 cells (cell column c at
// x 50 + 2c, cell row j at y 36 + 2j), so every edge of a cut-out falls on a cell edge and
// the fire fills the letters without half cells. Each shape is a polygon in cells within a
// letter box 20 wide and 18 high; stems are 5 cells, bars 4, diagonals 45 degrees.
constexpr int kCellColumns = 115, kCellRows = 24;
constexpr int kLetterWidth = 20, kDotWidth = 5, kGap = 3, kLetterTop = 3;

using Shape = std::vector<Point>;

struct Letter {
    int width;
    std::vector<Shape> solid;  // filled, in order
    std::vector<Shape> holes;  // cleared again afterwards (the counters of R and A)
};

const std::vector<Letter>& Letters() {
    static const Shape kDot = {{0, 13}, {5, 13}, {5, 18}, {0, 18}};
    static const Shape kCounter = {{5, 4}, {15, 4}, {15, 8}, {5, 8}};
    static const std::vector<Letter> letters = {
        // K: a stem and two 45-degree arms meeting it at the middle.
        {kLetterWidth,
         {{{0, 0}, {5, 0}, {5, 18}, {0, 18}},
          {{5, 8}, {13, 0}, {20, 0}, {5, 15}},
          {{11, 9}, {20, 18}, {13, 18}, {5, 10}}},
         {}},
        {kDotWidth, {kDot}, {}},
        // V: two stems that close in at 45 degrees onto a flat foot, the notch between them
        // flat too.
        {kLetterWidth,
         {{{0, 0},
           {5, 0},
           {5, 7},
           {9, 11},
           {11, 11},
           {15, 7},
           {15, 0},
           {20, 0},
           {20, 10},
           {12, 18},
           {8, 18},
           {0, 10}}},
         {}},
        {kDotWidth, {kDot}, {}},
        // R: a stem, a bowl with cut corners and a leg kicked out at 45 degrees.
        {kLetterWidth,
         {{{0, 0},
           {16, 0},
           {20, 4},
           {20, 9},
           {17, 12},
           {20, 15},
           {20, 18},
           {15, 18},
           {15, 16},
           {11, 12},
           {5, 12},
           {5, 18},
           {0, 18}}},
         {kCounter}},
        {kDotWidth, {kDot}, {}},
        // A: a block with cut top corners, a counter and a crossbar.
        {kLetterWidth,
         {{{0, 4},
           {4, 0},
           {16, 0},
           {20, 4},
           {20, 18},
           {15, 18},
           {15, 12},
           {5, 12},
           {5, 18},
           {0, 18}}},
         {kCounter}},
    };
    return letters;
}

// The cells of the fire area that are cut out: true where the fire shows.
struct CutMask {
    bool cell[kCellRows][kCellColumns];
};

CutMask CutLetters() {
    static Canvas scratch;  // one pixel a cell
    Clear(scratch, 0);
    int total = 0;
    for (const Letter& letter : Letters()) total += letter.width;
    total += kGap * (int(Letters().size()) - 1);
    int x = (kCellColumns - total) / 2;
    for (const Letter& letter : Letters()) {
        auto place = [&](const Shape& shape) {
            Shape moved;
            for (Point p : shape) moved.push_back({p.x + x, p.y + kLetterTop});
            return moved;
        };
        for (const Shape& s : letter.solid) FillPolygon(scratch, place(s), 1);
        for (const Shape& s : letter.holes) FillPolygon(scratch, place(s), 0);
        x += letter.width + kGap;
    }
    CutMask mask{};
    for (int j = 0; j < kCellRows; ++j)
        for (int c = 0; c < kCellColumns; ++c) mask.cell[j][c] = GetPixel(scratch, c, j) != 0;
    return mask;
}

bool IsCut(const CutMask& mask, int j, int c) {
    return j >= 0 && j < kCellRows && c >= 0 && c < kCellColumns && mask.cell[j][c];
}

void DrawFirePlate(Canvas& c) {
    // The steel plate: brushed rows, bevelled edges; it frames the fire area.
    int x1 = 0, y1 = kFireTop - 6, x2 = 320, y2 = kFireBottom + 6;
    for (int y = y1; y < y2; ++y) {
        double t = 0.55 - 0.25 * (y - y1) / double(y2 - y1) + ((y % 3 == 0) ? 0.04 : 0.0);
        FillBox(c, x1, y, x2, y + 1, RampEntry(kSteel, t));
    }
    FillBox(c, x1, y1, x2, y1 + 1, RampEntry(kSteel, 1.0));
    FillBox(c, x1, y1 + 1, x2, y1 + 2, RampEntry(kSteel, 0.85));
    FillBox(c, x1, y2 - 1, x2, y2, RampEntry(kSteel, 0.0));
    FillBox(c, x1, y2 - 2, x2, y2 - 1, RampEntry(kSteel, 0.12));

    // K.V.R.A cut through it: every cell of the letters a window, and around each cut-out
    // a lip, one pixel wide at the sides and below and two above (vertical lips cost a byte
    // a row each, so they are kept thin). The lip is dark where the cut lies below and to
    // the right of it (that edge faces away from the light, top left) and bright where it
    // lies above and to the left; which way a lip faces is judged over 7x7 pixels, so that
    // each 45-degree staircase takes one tone instead of alternating dark and bright steps.
    CutMask mask = CutLetters();
    auto cut = [&](int x, int y) {
        return x >= kFireLeft && y >= kFireTop &&
               IsCut(mask, (y - kFireTop) / 2, (x - kFireLeft) / 2);
    };
    Paint(c, kFireLeft - 2, kFireTop - 2, kFireRight + 2, kFireBottom + 2, [&](int x, int y) {
        if (cut(x, y)) return int(kFireWindow);
        bool lip = false;
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 1; ++dx) lip = lip || cut(x + dx, y + dy);
        if (!lip) return -1;
        int facing = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (cut(x + dx, y + dy)) facing += dx + dy;
        return int(RampEntry(kSteel, facing > 0 ? 0.02 : 1.0));
    });
}

// A label's plate: a black well in a raised steel frame, lined above and below the letters
// with the group's third entry, so the plate lights up in the label's own colour when the
// menu selects it. Only the frame's sides cost bytes in every row; the lines run along rows.
void DrawPlate(Canvas& c, int x1, int y1, int x2, int y2, uint8_t group) {
    FillBox(c, x1, y1, x2, y2, kBlack);
    FillBox(c, x1, y1, x2, y1 + 1, RampEntry(kSteel, 0.9));
    FillBox(c, x1, y1, x1 + 1, y2, RampEntry(kSteel, 0.7));
    FillBox(c, x1, y2 - 1, x2, y2, RampEntry(kSteel, 0.1));
    FillBox(c, x2 - 1, y1 + 1, x2, y2, RampEntry(kSteel, 0.2));
    FillBox(c, x1 + 2, y1 + 2, x2 - 2, y1 + 3, uint8_t(group + 2));
    FillBox(c, x1 + 2, y2 - 3, x2 - 2, y2 - 2, uint8_t(group + 2));
}

void DrawLabels(Canvas& c) {
    // The columns stand at x 79 and 241 (centres): there no row left of a left-hand plate or
    // right of a right-hand one is longer than one coded run of 63 pixels.
    constexpr int kTop = 108, kPitch = 22;
    for (const Label& label : kLabels) {
        int width = GameTextWidth(label.text);
        int centre = label.column == 0 ? 79 : (label.column == 1 ? 241 : 160);
        int x = centre - width / 2, y = kTop + label.row * kPitch;
        uint8_t n = uint8_t(label.group);
        DrawPlate(c, x - 7, y - 4, x + width + 6, y + 15, n);
        // The font's shade pixels take the body's colour too, as in the title: every break
        // between the two colours costs a byte, and the plates need those bytes.
        GameText(c, label.text, x, y, n);
        RecolourRows(c, x, y + 1, x + width, y + 10, uint8_t(n + 1), {n, 1}, 0, 0);
        for (int d : label.dots)
            if (d >= 0) GameUmlaut(c, GlyphX(label.text, d, x, 1), y, n);
    }
}

}  // namespace

Bytes MakeMenuPicture() {
    static Canvas canvas;
    DrawBackground(canvas);
    DrawTitle(canvas);
    DrawFirePlate(canvas);
    DrawLabels(canvas);
    return EncodeCanvas(canvas, 7029, "PICT.2");
}
