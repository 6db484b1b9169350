// The game program's spine: the start-up sequence, the data-file checks, the timer tick,
// the release of resources and quitting.
//
// Owns: TickCount, SavedTimerVector, NoSoundConfig and the data-file table.
// Used by: main(), the menu (QuitProgram), the game, game over and credits (TickCount),
// the completion (ReleaseResources, SavedTimerVector).
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Advanced by TimerTick about 18.2 times a second; the game sets it to 0 and reads it.
// One 16-bit access each way, so it cannot tear.
extern volatile uint16_t TickCount;
extern pc::InterruptHandler SavedTimerVector;

// The 14 bytes of SOUNDS.CFG that mean "no sound card".
extern const uint8_t NoSoundConfig[14];

// The whole start-up, then the main menu (which never returns).
void RunGame();
void CheckDataFiles();
void CheckFile(const char* name, uint32_t size);
void TimerTick();
// Gives the timer vector back (when hooked); installed as an exit procedure too.
void RestoreTimerVector();
void ReleaseResources();
[[noreturn]] void QuitProgram();
