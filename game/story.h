// The story screen: the waving person, the tractor, the flash and the caption, then the
// second picture.
//
// Owns: PersonSprite, TractorSprite. Used by: the menu (item 3).
#pragma once

#include <cstdint>

void ShowStory();
void DrawPerson(int16_t x, int16_t y, uint8_t kind);
void DrawTractor(int16_t x, int16_t y, uint8_t kind);
