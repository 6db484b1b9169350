// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The text mode picture: one pass over the 2000 cells, each glyph row expanded bit by bit.
#include "platform/hosts/shared/textmode.h"

#include "platform/machine/backend.h"

namespace pc {

TextBlink TextBlinkAt(uint64_t micros) {
    // The VGA counts vertical retraces, 70 a second: the cursor toggles every 16 of them,
    // blinking characters every 32.
    const uint64_t frame = micros * 70 / 1000000;
    return {(frame / 16) % 2 == 0, (frame / 32) % 2 == 0};
}

uint64_t NextTextBlinkTurn(uint64_t micros) {
    const uint64_t frames = micros * 70 / 1000000 / 16 * 16 + 16;
    return (frames * 1000000 + 69) / 70;
}

void DrawTextScreen(const uint8_t* textMemory, int cursorColumn, int cursorRow, TextBlink blink,
                    uint8_t* pixels) {
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const uint8_t* cell = textMemory + (row * kTextColumns + column) * 2;
            const uint8_t attribute = cell[1];
            // The mode set leaves the blink bit meaning blink, so the background has only
            // the eight dark colours.
            const uint8_t foreground = TextColourDacIndex(attribute & 0x0F);
            const uint8_t background = TextColourDacIndex((attribute >> 4) & 0x07);
            const bool hidden = (attribute & 0x80) && !blink.blinkingShown;
            const bool cursorHere = blink.cursorShown && column == cursorColumn && row == cursorRow;
            const uint8_t* glyph = kTextFont[cell[0]];
            for (int y = 0; y < kGlyphHeight; ++y) {
                uint8_t bits = hidden ? 0 : glyph[y];
                if (cursorHere && y >= kCursorFirstRow && y <= kCursorLastRow) bits = 0xFF;
                uint8_t* out =
                    pixels + (row * kGlyphHeight + y) * kTextPixelsWide + column * kGlyphWidth;
                for (int x = 0; x < kGlyphWidth; ++x) {
                    out[x] = (bits << x) & 0x80 ? foreground : background;
                }
            }
        }
    }
}

}  // namespace pc
