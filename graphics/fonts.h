// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two bitmap fonts and the text pen: LetterFont (capitals and "[", "\", "]" drawn as
// full stop, colon and comma) and DigitFont, each pixel in a body or a shade colour.
//
// Owns: Pen, LetterFont, DigitFont. Used by: every screen that draws text, the generator.
#pragma once

#include <cstdint>
#include <string_view>

struct TextPen {
    int16_t x;       // left column of the next character
    int16_t y;       // the row just above the next character's top row
    uint8_t colour;  // body colour; the shade is colour + 1 (mod 256)
};
extern TextPen Pen;

// 19 bytes a glyph: body rows 1-9, shade rows 1-9, a zero. Bit 0 is the leftmost column.
using Glyph = uint8_t[19];
extern const Glyph LetterFont[29];  // codes 65 ("A") to 93 ("]")
extern const Glyph DigitFont[10];

// Glyph number = character code - 64 (1 for "A" to 29 for "]"). Target: the Screen or a
// FrameBuffer (64000 bytes); pixels that would fall outside the 64000 bytes are not drawn.
void DrawGlyph(uint8_t glyph, uint8_t* target);
void DrawText(std::string_view text, uint8_t* target);
void DrawDigits(std::string_view digits);  // on the Screen

// The font has no Ä: an A drawn at pen position (x, y) gets two dots of `colour` on the
// Screen on the row just above the glyph, row y, over its columns x + 1 and x + 5.
void DrawDotsOverA(int16_t x, int16_t y, uint8_t colour);
