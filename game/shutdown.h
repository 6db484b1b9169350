// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's timer hook and its orderly ends: the tick counter and the INT 1Ch hook, the
// release of resources, quitting, and the exit procedure that every other way out runs.
// It sits below the menu and the screens, which all may end the program or count ticks.
//
// Owns: TickCount, the saved timer vector and whether the hook is in place.
// Used by: the start-up (HookTimer), the menu (QuitProgram), the game and the credits
// (TickCount), the completion (ReleaseResources, RestoreTimerVector).
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Advanced by TimerTick about 18.2 times a second; the game sets it to 0 and reads it.
// One 16-bit access each way, so it cannot tear.
extern volatile uint16_t TickCount;

// The first line written at start and at quitting.
constexpr const char* kTitle = "Kalvo Valley Reactor Alert\r\n";

void TimerTick();
// Saves the INT 1Ch vector, installs TimerTick and the exit procedure that, on every way
// out, puts the vector back, closes the kit and leaves the display in text mode.
void HookTimer();
// Gives the timer vector back (when hooked).
void RestoreTimerVector();
void ReleaseResources();
[[noreturn]] void QuitProgram();
