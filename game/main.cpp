// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game program: the machine is switched on, then the start-up runs into the main menu.
#include "game/startup.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
    pc::Boot(pc::Program::Game, argc, argv);
    RunGame();
    // The main menu never returns; if it did, the program would end as an orderly end does.
    pc::Exit(0);
}
