// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sequence game itself: the 150 steps, the countdown, the lamps, the judging of keys.
//
// Owns: Sequence, GameScore, SlowMachine, and the step shown and its passes. Used by: the
// menu (item 1, and SlowMachine, which it shows and clears).
#pragma once

#include <cstdint>

// A lamp by the first of its 20 palette entries.
constexpr uint8_t kRedLamp = 1;
constexpr uint8_t kGreenLamp = 21;
constexpr uint8_t kBlueLamp = 41;
constexpr uint8_t kYellowLamp = 61;
constexpr int kSequenceSteps = 150;

// Steps 1..150 are indexes 0..149.
extern uint8_t Sequence[kSequenceSteps];
extern uint16_t GameScore;
// Set when a pass overran its tick; the menu shows its notice and clears it.
extern uint8_t SlowMachine;

// One game: returns after a lost game, ends the program after a completed one.
void PlayGame();
void DrawGameScreen();
void LightLamp(uint8_t code);
void DimLamp(uint8_t code);

// The sequence rule: a drawn colour r (0..3) after the lamp `previous` (0 for none); a
// repeat of the previous colour becomes the next one in the cycle red, green, blue, yellow.
uint8_t NextLampCode(uint8_t previous, uint16_t r);
void MakeSequence();
// How many passes (ticks) step n is shown: 10 - n div 15, in 16-bit arithmetic.
uint16_t StepLength(uint16_t step);
// The lamp a key means with the game's eight key letters, 0 for none.
uint8_t KeyColourOf(uint8_t key);
