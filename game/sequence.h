// The sequence game itself: the 150 steps, the countdown, the lamps, the judging of keys.
//
// Owns: Sequence, GameScore, ShownStep, StepPasses. Used by: the menu (item 1).
#pragma once

#include <cstdint>

void PlayGame();
void DrawGameScreen();
void LightLamp(uint8_t code);
void DimLamp(uint8_t code);
