// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// PICT.2, the main menu: the title, a steel plate with the letters K.V.R.A cut through it
// so that the menu's fire burns inside them, and the seven item labels in a grid two wide,
// each on a light plate of its own, over a neutral dark steel. The menu colours a label
// through its group's four entries, green when it rests and the spec's pure blue when it is
// selected; pure blue is dark, so the labels are done as the period's title screens did
// them: each glyph outlined in its group's darkest entry on a light steel plate, on which
// the dark blue of the selected label stands out most. The file's budget is small (7029
// bytes), so the picture is made of flat rows and clean shapes, which code to long runs; no
// dithering.
#include <string_view>
#include <vector>

#include "draw.h"
#include "layout.h"

namespace {

// Menu palette entries (graphics/palettes.cpp).
constexpr Ramp kBackground{1, 15};  // neutral dark steel, 1 darkest .. 15
constexpr Ramp kSteel{44, 32};      // 44 dark .. 75 light
constexpr Ramp kGold{76, 16};
constexpr uint8_t kFireWindow = 254;
// Where the labels' plates stand on the steel ramp: light, so that the selected label's dark
// blue stands out on it more than any resting green label does.
constexpr double kPlateLight = 0.9;
// The widest gap of plate between two outlines on a row that the outline closes over.
constexpr int kClosing = 2;

// The fire area that the menu draws into: columns 50-279, rows 36-83.
constexpr int kFireLeft = 50, kFireTop = 36, kFireRight = 280, kFireBottom = 84;

// The x of glyph `index` of `text` drawn from x at the given scale.
int GlyphX(std::string_view text, int index, int x, int scale) {
    return x + GameTextWidth(text.substr(0, index)) * scale;
}

void DrawBackground(Canvas& c) {
    // A neutral dark steel, one colour a row, lighter towards the top: the labels' plates
    // and the fire stand out of it.
    for (int y = 0; y < 200; ++y)
        FillBox(c, 0, y, 320, y + 1, RampEntry(kBackground, 0.45 - 0.35 * y / 199.0));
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
// letter box 17 wide and 18 high; stems are 5 cells, bars 4, diagonals 45 degrees. The row
// of letters keeps to the fire's hot middle (cell columns 10 to 104): the fire's sparks
// fall on columns 4 to 113, and near the edges of the area it is cold.
constexpr int kCellColumns = 115, kCellRows = 24;
constexpr int kLetterWidth = 17, kDotWidth = 5, kGap = 2, kLetterTop = 3;

using Shape = std::vector<Point>;

struct Letter {
    int width;
    std::vector<Shape> solid;  // filled, in order
    std::vector<Shape> holes;  // cleared again afterwards (the counters of R and A)
};

const std::vector<Letter>& Letters() {
    static const Shape kDot = {{0, 13}, {5, 13}, {5, 18}, {0, 18}};
    static const Shape kCounter = {{5, 4}, {12, 4}, {12, 8}, {5, 8}};
    static const std::vector<Letter> letters = {
        // K: a stem and two 45-degree arms meeting it at the middle.
        {kLetterWidth,
         {{{0, 0}, {5, 0}, {5, 18}, {0, 18}},
          {{5, 6}, {11, 0}, {17, 0}, {5, 12}},
          {{5, 6}, {17, 18}, {11, 18}, {5, 12}}},
         {}},
        {kDotWidth, {kDot}, {}},
        // V: two stems that close in at 45 degrees onto a flat foot.
        {kLetterWidth,
         {{{0, 0},
           {5, 0},
           {5, 12},
           {8, 15},
           {9, 15},
           {12, 12},
           {12, 0},
           {17, 0},
           {17, 12},
           {11, 18},
           {6, 18},
           {0, 12}}},
         {}},
        {kDotWidth, {kDot}, {}},
        // R: a stem, a bowl with cut corners and a leg kicked out at 45 degrees.
        {kLetterWidth,
         {{{0, 0},
           {13, 0},
           {17, 4},
           {17, 8},
           {14, 11},
           {17, 14},
           {17, 18},
           {12, 18},
           {12, 16},
           {8, 12},
           {5, 12},
           {5, 18},
           {0, 18}}},
         {kCounter}},
        {kDotWidth, {kDot}, {}},
        // A: a block with cut top corners, a counter and a crossbar.
        {kLetterWidth,
         {{{0, 4},
           {4, 0},
           {13, 0},
           {17, 4},
           {17, 18},
           {12, 18},
           {12, 12},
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
    // The steel plate: a shade a row, lit from above, bevelled edges; it frames the fire area.
    int x1 = 0, y1 = kFireTop - 6, x2 = 320, y2 = kFireBottom + 6;
    for (int y = y1; y < y2; ++y)
        FillBox(c, x1, y, x2, y + 1, RampEntry(kSteel, 0.6 - 0.3 * (y - y1) / double(y2 - y1)));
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
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = 0; dx <= 0; ++dx) lip = lip || cut(x + dx, y + dy);
        if (!lip) return -1;
        int facing = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (cut(x + dx, y + dy)) facing += dx + dy;
        return int(RampEntry(kSteel, facing > 0 ? 0.02 : 1.0));
    });
}

// A label's plate: light steel with a light top and left edge, and its bottom edge in the
// group's third entry, which turns blue with the label when the menu selects it. Only the
// left edge costs a byte in every row; the others run along rows.
void DrawPlate(Canvas& c, const layout::LabelPlace& at, uint8_t group) {
    const int x1 = at.x1, y1 = at.y1, x2 = at.x2, y2 = at.y2;
    FillBox(c, x1, y1, x2, y2, RampEntry(kSteel, kPlateLight));
    FillBox(c, x1, y1, x2, y1 + 1, RampEntry(kSteel, 1.0));
    FillBox(c, x1, y1, x1 + 1, y2, RampEntry(kSteel, 0.95));
    FillBox(c, x1, y2 - 2, x2, y2, uint8_t(group + 2));
}

void DrawLabels(Canvas& c) {
    for (const layout::MenuLabel& label : layout::kMenuLabels) {
        const layout::LabelPlace at = layout::MenuLabelPlace(label);
        const uint8_t n = uint8_t(label.group);
        DrawPlate(c, at, n);
        // The letters in the group's first entry and their shade in its second, as the game
        // font draws them, in a spare colour first so that the outline can find them.
        static Canvas mask;
        Clear(mask, 0);
        GameText(mask, label.text, at.x, at.y, 1);
        for (int d : label.dots)
            if (d >= 0) GameUmlaut(mask, GlyphX(label.text, d, at.x, 1), at.y, 1);
        // The outline: every pixel next to a letter; where only a pixel or two of the plate
        // would show between two outlines on a row, the outline closes over it, which the
        // eye does not miss and which saves the bytes the outlines cost.
        auto near = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (GetPixel(mask, x + dx, y + dy)) return true;
            return false;
        };
        Paint(c, at.x1 + 1, at.y1 + 1, at.x2 - 1, at.y2 - 1, [&](int x, int y) {
            if (GetPixel(mask, x, y)) return int(n);
            if (near(x, y)) return int(n) + 3;
            for (int left = 1; left <= kClosing; ++left)
                for (int right = 1; left + right <= kClosing + 1; ++right)
                    if (near(x - left, y) && near(x + right, y)) return int(n) + 3;
            return -1;
        });
    }
}

}  // namespace

layout::LabelPlace layout::MenuLabelPlace(const MenuLabel& label) {
    // The columns stand at x 79 and 241 (centres): there no row left of a left-hand plate or
    // right of a right-hand one is longer than one coded run of 63 pixels.
    constexpr int kTop = 108, kPitch = 22;
    const int width = GameTextWidth(label.text);
    const int centre = label.column == 0 ? 79 : (label.column == 1 ? 241 : 160);
    const int x = centre - width / 2, y = kTop + label.row * kPitch;
    return {x, y, x - 7, y - 3, x + width + 6, y + 15};
}

Bytes MakeMenuPicture() {
    static Canvas canvas;
    DrawBackground(canvas);
    DrawTitle(canvas);
    DrawFirePlate(canvas);
    DrawLabels(canvas);
    return EncodeCanvas(canvas, kPict2);
}
