// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame screen: the table drawn once, then 150 stars flying out from the centre,
// drawn only over black and over star colours so that they never touch the text.
#include "game/hallscreen.h"

#include <string>

#include "game/halloffame.h"
#include "game/keys.h"
#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

constexpr int kStars = 150;
constexpr uint8_t kFirstStarColour = 210;  // grey shades 210 to 224
// Text uses colours 1 to 20, stars 210 and up: a pixel above this is a star's.
constexpr uint8_t kTextColourLimit = 100;
// Offsets of 64000 and above lie in video memory that is not shown.
constexpr uint16_t kNoPixel = 0xFFFF;

bool IsDrawable(uint16_t offset) {
    return offset < kFrameSize;
}

}  // namespace

void PlaceStar(Star& star) {
    star.sx = static_cast<int16_t>(pc::Random(100) - 50);
    star.sy = static_cast<int16_t>(pc::Random(100) - 50);
    star.z = static_cast<int16_t>(pc::Random(200) + 100);
    if (star.sx > -16 && star.sx < 16 && star.sy > -10 && star.sy < 10) {
        star.sx = pc::Random(2) == 0 ? -50 : 50;
    }
}

void MoveStar(Star& star, int16_t& x, int16_t& y) {
    star.z = static_cast<int16_t>(star.z + 10);
    // The products in 16 bits as the DOS program computed them; division truncates to zero.
    const int16_t px = static_cast<int16_t>(star.sx * star.z);
    const int16_t py = static_cast<int16_t>(star.sy * star.z);
    x = static_cast<int16_t>(px / 200 + 160);
    y = static_cast<int16_t>(py / 200 + 100);
    if (x < 2 || x > 318 || y < 2 || y > 198) PlaceStar(star);
}

int16_t ScoreColumn(uint16_t score) {
    return score <= 9 ? 243 : 235;
}

void ShowHallOfFame() {
    uint8_t* screen = Screen();
    ClearScreen(0);
    pc::SetPointerHandler(GoOnByTouch);

    // Star shades: greys 7, 9, ... 35.
    for (int i = 1; i <= 15; ++i) {
        const uint8_t grey = static_cast<uint8_t>(2 * i + 5);
        SetColour(static_cast<uint8_t>(209 + i), grey, grey, grey);
    }
    // Row colours: bodies from green 58 down by 5, shades 20 less 1.6 i rounded.
    for (int i = 1; i <= 10; ++i) {
        SetColour(static_cast<uint8_t>(2 * i - 1), 0, static_cast<uint8_t>(63 - 5 * i), 0);
        SetColour(static_cast<uint8_t>(2 * i), 0, static_cast<uint8_t>(20 - (16 * i + 5) / 10), 0);
    }

    for (int i = 1; i <= 10; ++i) {
        const HallEntry& entry = HallOfFame[i - 1];
        Pen.y = static_cast<int16_t>(10 * i + 30);
        Pen.colour = static_cast<uint8_t>(2 * i - 1);
        Pen.x = 50;
        DrawDigits(std::to_string(i));
        Pen.x = i == 10 ? 68 : 60;
        DrawGlyph(27, screen);  // "[" draws as a full stop
        Pen.x = 75;
        // A damaged file may claim a longer name than the field holds.
        const uint8_t length = entry.nameLength <= 20 ? entry.nameLength : 20;
        DrawText(std::string_view(reinterpret_cast<const char*>(entry.name), length), screen);
        Pen.x = ScoreColumn(entry.score);
        DrawDigits(std::to_string(entry.score));
    }

    Star stars[kStars];
    for (Star& star : stars) {
        PlaceStar(star);
        star.last = kNoPixel;  // the first frame erases nothing
    }

    Pen.colour = 1;
    Pen.x = 100;
    Pen.y = 20;
    DrawText("KUNNIAN TAULU", screen);
    FlushKeys();

    do {
        for (Star& star : stars) {
            if (IsDrawable(star.last) && screen[star.last] > kTextColourLimit) {
                screen[star.last] = 0;
            }
            int16_t x, y;
            MoveStar(star, x, y);
            int level = star.z / 150;
            if (level > 15) level = 15;
            star.last = static_cast<uint16_t>(kScreenWidth * y + x);
            if (IsDrawable(star.last) &&
                (screen[star.last] == 0 || screen[star.last] > kTextColourLimit)) {
                screen[star.last] = static_cast<uint8_t>(kFirstStarColour + level);
            }
        }
        WaitRetrace();
    } while (!pc::KeyPressed());

    FlushKeys();
    ClearScreen(0);
}
