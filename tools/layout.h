// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the pictures' measured things stand: the round things, which are drawn 6:5 in
// pixels so that they are round on the 4:3 screen, and the menu's item labels. The picture
// makers draw them here and the generator's check (check.h) measures them here, in the
// files it reads back.
//
// Owns nothing. Used by: tools/pict_*.cpp, tools/check_pictures.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace layout {

// A VGA pixel of the 320x200 mode on a 4:3 screen is 1.2 times as tall as it is wide.
constexpr double kPixelAspect = 1.2;

// The half height in rows of a thing `halfWidth` columns wide that is round on the screen.
constexpr int RoundHalfHeight(int halfWidth) {
    return (halfWidth * 10 + 6) / 12;
}

// A round thing of a picture: its centre and half width, and the palette entries from
// `first` to `last` that it is painted in; the check takes the box of those pixels within
// `margin` of the thing.
struct Round {
    int file;  // the data file (graphics/datafiles.h)
    std::string_view what;
    int cx, cy, halfWidth;
    int first, last;
    int margin = 2;
};

// The board's four lamps, 61 wide and 51 tall, at the centres the game's touch regions
// also know.
constexpr int kLampY = 130;
constexpr int kLampHalfWidth = 30;
constexpr int LampX(int i) {
    return 44 + 77 * i;
}

// The intro's emblem: a steel ring 53 wide.
constexpr int kEmblemX = 160, kEmblemY = 40, kEmblemHalfWidth = 26;
// The story's sun and the credits' moon.
constexpr int kSunX = 56, kSunY = 27, kSunHalfWidth = 13;
constexpr int kMoonX = 274, kMoonY = 26, kMoonHalfWidth = 11;
// The control room's two gauges.
constexpr int kGaugeY = 42, kGaugeHalfWidth = 10;
constexpr int GaugeX(int side) {
    return side ? 278 : 42;
}

// The seven item labels of the menu, in item order, with their palette groups; column 0
// left, 1 right, 2 centred alone; `dots` the glyph numbers of the A's that are Ä.
struct MenuLabel {
    std::string_view text;
    int group;
    int column;
    int row;
    int dots[3];
};
constexpr MenuLabel kMenuLabels[7] = {
    {"PELAA", 16, 0, 0, {-1, -1, -1}},         {"AANET", 40, 1, 0, {0, 1, -1}},
    {"TARINA", 24, 0, 1, {-1, -1, -1}},        {"NAPPAIMET", 36, 1, 1, {1, 4, -1}},
    {"TEKIJAT", 20, 0, 2, {5, -1, -1}},        {"LOPETA", 28, 1, 2, {-1, -1, -1}},
    {"KUNNIAN TAULU", 32, 2, 3, {-1, -1, -1}},
};
// The label's pen (x, y) for the game's DrawText (glyph rows y + 1 .. y + 9) and its plate,
// (x1, y1) included to (x2, y2) excluded.
struct LabelPlace {
    int x, y;
    int x1, y1, x2, y2;
};
LabelPlace MenuLabelPlace(const MenuLabel& label);

}  // namespace layout
