// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The palettes of the game's pictures: tables of the program, shared with the data
// generator, which draws every picture for its palette.
//
// Owns: BoardPalette, MenuPalette (632 bytes, followed in memory by GameOverPalette so that
// the 768 bytes loaded for the menu end with its first 136 bytes), GameOverPalette,
// IntroPalette, AnimationPalette, CreditsPalette (172 bytes) and WorkPalette.
#pragma once

#include <cstdint>

#include "graphics/screen.h"

constexpr int kMenuPaletteTableSize = 632;
constexpr int kCreditsPaletteSize = 172;

// A lamp's 20 entries unlit, from its first entry on: BoardPalette holds them, and the game
// writes them again to dim a lamp (and 15 levels higher to light it).
constexpr int kLampEntries = 20;
constexpr uint8_t kLampRamp[kLampEntries] = {48, 45, 43, 40, 37, 35, 32, 29, 27, 24,
                                             22, 19, 16, 14, 11, 8,  7,  6,  5,  3};

extern const uint8_t (&BoardPalette)[kPaletteSize];
// The menu's 768 bytes: its own 632, then the first 136 of GameOverPalette.
extern const uint8_t* const MenuPalette;
extern const uint8_t* const GameOverPalette;
extern const uint8_t (&IntroPalette)[kPaletteSize];
extern const uint8_t (&AnimationPalette)[kPaletteSize];
extern const uint8_t (&CreditsPalette)[kCreditsPaletteSize];
extern uint8_t WorkPalette[kPaletteSize];
