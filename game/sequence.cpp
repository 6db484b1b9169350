// Placeholder until the sequence game lands.
#include "game/sequence.h"

void PlayGame() {}
void DrawGameScreen() {}
void LightLamp(uint8_t) {}
void DimLamp(uint8_t) {}
