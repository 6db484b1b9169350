// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/shutdown.h"

#include "game/soundservices.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "sound/kit.h"

volatile uint16_t TickCount = 0;

namespace {

// The vector the hook replaced, put back on every way out.
pc::InterruptHandler savedTimerVector = nullptr;

constexpr const char* kQuitCredit = "Kiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n";

bool timerHooked = false;

// Every way out after the timer is hooked puts the vector back, closes the kit and leaves
// the display in text mode; QuitProgram and the completion have done so already, and each
// step here is a no-op then.
void ShutdownMachine() {
    RestoreTimerVector();
    KitClose();
    if (pc::VideoMode() != pc::kTextMode) SetVideoMode(pc::kTextMode);
}

}  // namespace

void TimerTick() {
    TickCount = uint16_t(TickCount + 1);
    pc::OutPort(pc::kInterruptControllerPort, pc::kEndOfInterrupt);
}

void HookTimer() {
    savedTimerVector = pc::GetVector(pc::kTimerTickVector);
    pc::SetVector(pc::kTimerTickVector, TimerTick);
    timerHooked = true;
    pc::AddExitProc(ShutdownMachine);
}

void RestoreTimerVector() {
    if (!timerHooked) return;
    pc::SetVector(pc::kTimerTickVector, savedTimerVector);
    timerHooked = false;
}

void ReleaseResources() {
    ClosePictureFiles();
    FreePictureBuffers();
    if (CardAvailable) ReleaseSounds();
}

void QuitProgram() {
    SetVideoMode(pc::kTextMode);
    pc::ConsoleWrite(kTitle);
    pc::ConsoleWrite(kQuitCredit);
    pc::ConsoleWrite("\r\n");
    ReleaseResources();
    RestoreTimerVector();
    pc::Exit(0);
}
