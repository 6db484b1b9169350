// The player's keys: KeyLetters, the file KEYS, the key setup screen and FlushKeys.
//
// Owns: KeyLetters and the file KEYS. Used by: the start-up, the menu and every screen that
// throws away early keys, the game (which fills positions 5 to 8).
#pragma once

#include <cstdint>

// Positions 1..8 of the description are indexes 0..7: red, green, blue, yellow, then their
// small letters.
extern uint8_t KeyLetters[8];

void LoadKeyLetters();
void WriteDefaultKeys();
void KeySetup();
// Throws away up to 15 waiting key codes (an extended key counts as two); never waits.
void FlushKeys();
