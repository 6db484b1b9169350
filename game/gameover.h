// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two ends of a game: the game-over effect after a wrong key and the completion.
//
// Used by: the game.
#pragma once

void GameOverEffect();
[[noreturn]] void CompleteGame();
