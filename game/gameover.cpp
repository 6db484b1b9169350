// Placeholder until the game over lands.
#include "game/gameover.h"

#include "platform/pc.h"

void GameOverEffect() {}
void CompleteGame() { pc::Exit(0); }
