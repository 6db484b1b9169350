// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The VGA's text mode as a picture: the 80x25 cells of text memory drawn with the 8x16
// character generator font into 640x400 pixels, each pixel the DAC entry it shows (the
// attribute controller's map of the 16 text colours), with the BIOS cursor and the blink
// attribute as the VGA's frame counter times them. A host shows the pixels through the DAC,
// as it shows mode 13h, at 4:3.
//
// Owns: the font table (generated at build time from a console font) and the drawing.
// Used by: the sdl and web hosts, the screenshots of the text screen.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace pc {

constexpr int kGlyphWidth = 8, kGlyphHeight = 16;
constexpr int kTextPixelsWide = kTextColumns * kGlyphWidth;  // 640
constexpr int kTextPixelsHigh = kTextRows * kGlyphHeight;    // 400

// The 256 glyphs in code page 437 order, 16 rows of 8 pixels each, the leftmost pixel in
// the high bit.
extern const uint8_t kTextFont[256][16];

// The mode set's cursor: glyph rows 13 and 14 of the cell (the BIOS's 6-7 of an 8-row
// cell, as the VGA stretches it to 16 rows).
constexpr int kCursorFirstRow = 13, kCursorLastRow = 14;

// Where the VGA's blink counter stands at a time: the cursor shows for 16 frames and hides
// for 16; characters with the blink bit (attribute bit 7) show for 32 and hide for 32.
struct TextBlink {
    bool cursorShown = true;
    bool blinkingShown = true;
};
TextBlink TextBlinkAt(uint64_t micros);
// The next moment after `micros` at which the cursor's blink phase turns (every 16 frames),
// when a host must draw the text screen again although nothing in it changed.
uint64_t NextTextBlinkTurn(uint64_t micros);

// Draws the text memory (80x25 character and attribute pairs) into `pixels`, 640x400 DAC
// entries, top row first. The cursor is drawn in the cell's foreground colour when it lies
// on the screen (a row of 25 or more hides it).
void DrawTextScreen(const uint8_t* textMemory, int cursorColumn, int cursorRow, TextBlink blink,
                    uint8_t* pixels);

}  // namespace pc
