// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound setup program: runs the configuration dialog once and, when the user accepts
// it, stores the choice in SOUNDS.CFG for the game. Every run starts from the kit's
// defaults and its detection of the installed card; an existing SOUNDS.CFG is never read,
// and a cancelled run leaves it as it was.
//
// Owns: nothing of its own. Uses: the stand-in PC, the sound kit's configuration part and
// the configuration dialog.
#include "platform/pc.h"
#include "setup/configdialog.h"
#include "sound/kit.h"

namespace {

// Console lines end in CR LF, as DOS writes them. The texts are code page 437 (84h is ä).
void WriteLine(const char* text) {
    pc::ConsoleWrite(text);
    pc::ConsoleWrite("\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    pc::Boot(pc::Program::Setup, argc, argv);
    pc::RemoveStaleTemporaries(kSoundConfigFile);  // what an interrupted save left behind
    KitReset();
    // The kit is only configured here, never started: no sound, no interrupt of its own.
    int error = KitSetDefaults();
    if (error != 0) KitError(error);

    const int result = KitConfigure();

    pc::SetVideoMode(pc::kTextMode);
    WriteLine("Kalvo \x84\x84nien asennus.");
    if (result == 1) {
        error = KitSaveConfig(kSoundConfigFile);
        if (error != 0) KitError(error);
        WriteLine("Uudet asetukset tallennettu.");
    } else {
        WriteLine("Asetuksia ei tallennettu!");
    }
    pc::Exit(0);
}
