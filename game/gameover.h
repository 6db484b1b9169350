// The two ends of a game: the game-over effect after a wrong key and the completion.
//
// Used by: the game.
#pragma once

void GameOverEffect();
[[noreturn]] void CompleteGame();
