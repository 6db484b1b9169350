// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The main menu: the program's main loop, with the fire burning through the menu picture
// and the seven items highlighted through the palette.
//
// Owns: the selected item, LastKey, FireGrid. Used by: the start-up (MainMenu); the data
// generator (SpreadFire, to see and measure its menu picture with the fire in it).
#pragma once

#include <cstdint>

constexpr int kFireRows = 30;
constexpr int kFireColumns = 115;

extern uint8_t LastKey;
extern uint8_t FireGrid[kFireRows * kFireColumns];

[[noreturn]] void MainMenu();
void AnimateFire();
// One frame of the fire's life in FireGrid: the heat spreads upwards and new sparks fall.
void SpreadFire();
void HighlightItem(uint8_t first);
void UnhighlightItem(uint8_t first);
