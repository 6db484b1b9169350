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

extern const uint8_t (&BoardPalette)[kPaletteSize];
// The menu's 768 bytes: its own 632, then the first 136 of GameOverPalette.
extern const uint8_t* const MenuPalette;
extern const uint8_t* const GameOverPalette;
extern const uint8_t (&IntroPalette)[kPaletteSize];
extern const uint8_t (&AnimationPalette)[kPaletteSize];
extern const uint8_t (&CreditsPalette)[kCreditsPaletteSize];
extern uint8_t WorkPalette[kPaletteSize];
