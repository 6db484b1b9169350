// Placeholder until the story screen lands.
#include "game/story.h"

void ShowStory() {}
void DrawPerson(int16_t, int16_t, uint8_t) {}
void DrawTractor(int16_t, int16_t, uint8_t) {}
