// PICT.2, the main menu: the title, a steel plate with the letters K.V.R.A cut through it
// so that the menu's fire burns inside them, and the seven item labels in a grid two wide,
// each in its group's four entries. The file's budget is small (7029 bytes), so the picture
// is made of flat rows and clean shapes, which code to long runs; no dithering.
#include <string_view>

#include "draw.h"

namespace {

// Menu palette entries (graphics/palettes.cpp).
constexpr Ramp kNight{1, 15};   // 1 darkest .. 15
constexpr Ramp kSteel{44, 32};  // 44 dark .. 75 light
constexpr Ramp kGold{76, 16};
constexpr Ramp kFrame{108, 12};
constexpr uint8_t kFireWindow = 254;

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
    {"PELAA", 16, 0, 0, {-1, -1, -1}},
    {"AANET", 40, 1, 0, {0, 1, -1}},
    {"TARINA", 24, 0, 1, {-1, -1, -1}},
    {"NAPPAIMET", 36, 1, 1, {1, 4, -1}},
    {"TEKIJAT", 20, 0, 2, {5, -1, -1}},
    {"LOPETA", 28, 1, 2, {-1, -1, -1}},
    {"KUNNIAN TAULU", 32, 2, 3, {-1, -1, -1}},
};

// The x of glyph `index` of `text` drawn from x at the given scale.
int GlyphX(std::string_view text, int index, int x, int scale) {
    return x + GameTextWidth(text.substr(0, index)) * scale;
}

void DrawBackground(Canvas& c) {
    // A night sky, darkest at the top, one colour a row.
    for (int y = 0; y < 200; ++y) FillBox(c, 0, y, 320, y + 1, RampEntry(kNight, 0.05 + 0.45 * y / 199.0));
    FillBox(c, 0, 196, 320, 200, RampEntry(kFrame, 0.0));
}

void DrawTitle(Canvas& c) {
    // The game's name in gold over the plate, in the game's own letters.
    constexpr std::string_view kName = "KALVO VALLEY REACTOR ALERT";
    GameText(c, kName, (320 - GameTextWidth(kName)) / 2, 14, 200);
    RecolourRows(c, 0, 15, 320, 24, 200, kGold, 1.0, 0.55);
    RecolourRows(c, 0, 15, 320, 24, 201, kGold, 0.35, 0.2);
}

void DrawFirePlate(Canvas& c) {
    // The steel plate: brushed rows, bevelled edges, rivets; it frames the fire area.
    int x1 = 0, y1 = kFireTop - 6, x2 = 320, y2 = kFireBottom + 6;
    for (int y = y1; y < y2; ++y) {
        double t = 0.55 - 0.25 * (y - y1) / double(y2 - y1) + ((y % 3 == 0) ? 0.04 : 0.0);
        FillBox(c, x1, y, x2, y + 1, RampEntry(kSteel, t));
    }
    FillBox(c, x1, y1, x2, y1 + 1, RampEntry(kSteel, 1.0));
    FillBox(c, x1, y1 + 1, x2, y1 + 2, RampEntry(kSteel, 0.85));
    FillBox(c, x1, y2 - 1, x2, y2, RampEntry(kSteel, 0.0));
    FillBox(c, x1, y2 - 2, x2, y2 - 1, RampEntry(kSteel, 0.12));
    // K.V.R.A cut through it: the font five times enlarged, every pixel of the letters a
    // window pixel, ringed by a dark cut edge and a lit lower rim.
    constexpr std::string_view kLetters = "K[V[R[A";
    constexpr int kScale = 5;
    int width = BigTextWidth(kLetters, kScale);
    int x = kFireLeft + (kFireRight - kFireLeft - width) / 2 + 2;
    int y = kFireTop + 1;
    BigText(c, kLetters, x, y, kScale, kFireWindow, kFireWindow);
}

void DrawLabels(Canvas& c) {
    constexpr int kTop = 108, kPitch = 22;
    for (const Label& label : kLabels) {
        int width = GameTextWidth(label.text);
        int centre = label.column == 0 ? 84 : (label.column == 1 ? 236 : 160);
        int x = centre - width / 2, y = kTop + label.row * kPitch;
        uint8_t n = uint8_t(label.group);
        GameText(c, label.text, x, y, n);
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
