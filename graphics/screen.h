// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The mode-13h screen unit: the ten operations through which the game reaches the display
// (palette, frame copies, fills, lines, retrace, fades, mode switch). Keeps no state of its
// own: the DAC and the graphics memory belong to the machine (platform/pc.h).
//
// Used by: every screen of the game.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// 64000 bytes laid out like the screen: 320 palette indexes a row, 200 rows, top row first.
constexpr int kScreenWidth = pc::kGraphicsWidth;
constexpr int kScreenHeight = pc::kGraphicsHeight;
constexpr int kFrameSize = kScreenWidth * kScreenHeight;
using FrameBuffer = uint8_t[kFrameSize];

// 256 entries of red, green, blue, each 0..63, in entry order.
constexpr int kPaletteSize = 768;
using Palette = uint8_t[kPaletteSize];

// The visible frame of mode 13h: the first 64000 bytes of graphics memory.
uint8_t* Screen();

void SetPalette(const uint8_t* palette);  // all 256 entries from 768 bytes
void CopyToScreen(const uint8_t* buffer);
void ClearScreen(uint8_t colour);
void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void WaitRetrace();
void GetColour(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
void FadeOut();
void SetVideoMode(uint8_t mode);

// Writes a run of consecutive entries from `first` on: the index once, then `count` bytes of
// colour components, as the hardware takes them (an unfinished last entry stays as it was).
void WritePaletteRun(uint8_t first, const uint8_t* components, int count);
