// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame screen: the ten places in shades of green over a field of flying stars.
//
// Owns: nothing beyond its local stars. Used by: the menu (item 7), the hall of fame entry.
#pragma once

#include <cstdint>

void ShowHallOfFame();

// One star of the field; its arithmetic is signed 16-bit as on the DOS machine.
struct Star {
    int16_t sx;     // horizontal direction, -50 to 50
    int16_t sy;     // vertical direction, -50 to 49
    int16_t z;      // depth: starts at 100 to 299, grows by 10 a frame
    uint16_t last;  // screen offset of the pixel drawn for it in the previous frame
};

// A new direction and depth, never too near the centre.
void PlaceStar(Star& star);
// Moves the star on by one frame (z + 10) and gives the pixel (x, y) of its dot; re-places
// it when the dot has left the field (the dot of this frame still stands where computed).
void MoveStar(Star& star, int16_t& x, int16_t& y);
// The x at which a score's digits start: 243 for one digit, else 235.
int16_t ScoreColumn(uint16_t score);
