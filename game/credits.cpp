// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/credits.h"

#include <cstring>

#include "game/shutdown.h"
#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kHeading = 60;  // yellow, its edge in 61
constexpr uint8_t kName = 63;     // green, its edge in 64

constexpr CreditLine kCreditTable[kCreditLineCount] = {
    {"KOODI\\", 140, 200, kHeading},
    {"VAPOR LYNX", 124, 215, kName},
    {"GRAFIIKKA JA MUSIIKIT\\", 78, 265, kHeading},
    {"KVARTON", 134, 280, kName},
    {"BETA TESTAAJAT\\", 104, 330, kHeading},
    {"PLUMBICK", 130, 345, kName},
    {"MOLLO", 142, 360, kName},
    {"ERITYIS KIITOKSET\\", 94, 410, kHeading},
    {"TANKU", 142, 425, kName},
    {"VOBLE", 142, 440, kName},
    {"K[V[R[A ON ENSIMMAINEN PELIMME JA TULOSSA", 10, 510, kHeading},
    {"ON VIELLA PALJON UUSIA JA PAREMPIA PELEJA", 6, 525, kHeading},
};

// Below this row a line is under the screen; at 1 it has vanished.
constexpr uint16_t kBelowScreen = 192;
constexpr uint16_t kVanished = 1;

}  // namespace

void SetUpCreditLines(CreditLine (&lines)[kCreditLineCount]) {
    for (int i = 0; i < kCreditLineCount; ++i) lines[i] = kCreditTable[i];
}

void DrawCreditLines(const CreditLine (&lines)[kCreditLineCount], uint8_t* layer) {
    for (const CreditLine& line : lines) {
        if (line.y >= kBelowScreen || line.y == kVanished) continue;
        Pen.colour = line.colour;
        Pen.x = line.x;
        Pen.y = int16_t(line.y);
        // A line at y = 191 has its last glyph row on row 200, below the layer; the font
        // drops pixels past the 64000 bytes, so that row is never written.
        DrawText(line.text, layer);
    }
}

void ComposeCredits(const uint8_t* layer, const uint8_t* backdrop, uint8_t* screen) {
    for (int i = 0; i < kFrameSize; ++i) screen[i] = layer[i] != 0 ? layer[i] : backdrop[i];
}

void RiseCreditLines(CreditLine (&lines)[kCreditLineCount]) {
    for (CreditLine& line : lines) {
        if (line.y != kVanished) --line.y;
    }
}

void ShowCredits() {
    pc::SetPointerHandler(GoOnByTouch);
    CreditLine lines[kCreditLineCount];
    SetUpCreditLines(lines);
    ReadPictureFile(kDataFiles[kPict3].name, BoardBuffer, kCreditsPictureSize);
    DecodePicture(BoardBuffer, MenuBuffer);

    ClearScreen(0);
    // 172 bytes from entry 0: entries 0 to 56, and one red component that leaves entry 57
    // as it was, as the DAC takes only whole entries.
    WritePaletteRun(0, CreditsPalette, kCreditsPaletteSize);
    CopyToScreen(MenuBuffer);
    std::memset(BoardBuffer, 0, kFrameSize);
    for (const auto& colour : kCreditTextColours)
        SetColour(colour[0], colour[1], colour[2], colour[3]);

    CreditLine& last = lines[kCreditLineCount - 1];
    do {
        TickCount = 0;
        DrawCreditLines(lines, BoardBuffer);
        // At most one frame a tick; a slow frame simply slows the scroll.
        while (TickCount == 0) pc::Halt();
        ComposeCredits(BoardBuffer, MenuBuffer, Screen());
        std::memset(BoardBuffer, 0, kFrameSize);
        WaitRetrace();
        RiseCreditLines(lines);
    } while (!pc::KeyPressed() && last.y != kVanished);

    if (last.y == kVanished) CopyToScreen(MenuBuffer);
    ReloadPictures();
    pc::ReadKey();
}
