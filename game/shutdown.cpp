// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/shutdown.h"

#include "game/soundservices.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "sound/kit.h"

volatile uint16_t TickCount = 0;
pc::InterruptHandler SavedTimerVector = nullptr;

namespace {

constexpr const char* kQuitCredit = "Kiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n";

bool timerHooked = false;

// Every way out after the timer is hooked puts the vector back, closes the kit and leaves
// the display in text mode; QuitProgram and the completion have done so already, and each
// step here is a no-op then.
void ShutdownMachine() {
    RestoreTimerVector();
    KitClose();
    if (pc::VideoMode() != 3) SetVideoMode(3);
}

}  // namespace

void TimerTick() {
    TickCount = uint16_t(TickCount + 1);
    pc::OutPort(0x20, 0x20);  // non-specific end of interrupt
}

void HookTimer() {
    SavedTimerVector = pc::GetVector(0x1C);
    pc::SetVector(0x1C, TimerTick);
    timerHooked = true;
    pc::AddExitProc(ShutdownMachine);
}

void RestoreTimerVector() {
    if (!timerHooked) return;
    pc::SetVector(0x1C, SavedTimerVector);
    timerHooked = false;
}

void ReleaseResources() {
    ClosePictureFiles();
    FreePictureBuffers();
    if (CardAvailable) ReleaseSounds();
}

void QuitProgram() {
    SetVideoMode(3);
    pc::ConsoleWrite(kTitle);
    pc::ConsoleWrite(kQuitCredit);
    pc::ConsoleWrite("\r\n");
    ReleaseResources();
    RestoreTimerVector();
    pc::Exit(0);
}
