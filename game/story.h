// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The story screen: the waving person, the tractor, the flash and the caption, then the
// second picture.
//
// Owns: PersonSprite, TractorSprite. Used by: the menu (item 3).
#pragma once

#include <cstdint>

// Sprite pixels are palette indexes, row by row; this value is transparent (not drawn).
constexpr uint8_t kSpriteTransparent = 254;

// Frame 0 arm up, frame 1 arm down.
extern const uint8_t PersonSprite[2][7][10];
// Frame 1 faces left; frame 0, facing right, is frame 1 mirrored pixel for pixel.
extern const uint8_t (&TractorSprite)[2][11][16];

void ShowStory();
// kind 0 and 1 draw that frame at (x, y) on the Screen, skipping transparent pixels; kind 2
// copies the sprite's rectangle at (x, y) back from MenuBuffer, which erases it.
void DrawPerson(int16_t x, int16_t y, uint8_t kind);
void DrawTractor(int16_t x, int16_t y, uint8_t kind);
