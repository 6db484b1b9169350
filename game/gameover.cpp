// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two ends of a game: the game-over effect (a rising tone, the board faded to white, the
// game-over picture out of the white, a pause, a fade to black) and the completion.
#include "game/gameover.h"

#include <cstring>

#include "game/shutdown.h"
#include "game/soundservices.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

constexpr int kPauseMs = 3000;

// Entries 1 to 255 of WorkPalette as one run: entry 0 stays as the board had it.
void WriteWorkPalette() {
    WritePaletteRun(1, WorkPalette + 3, kPaletteSize - 3);
}

// The speaker's tune during the fade to white, each tone sounding on until the next.
void FadeTone(int step) {
    if (SoundMode != kSoundSpeaker) return;
    if (step == 0 || step == 33 || step == 63) pc::Sound(500);
    if (step == 17 || step == 49) pc::Sound(1000);
}

// The effect up to the point where a key may end it; a key ends it early.
void RunEffect() {
    for (int c = 1; c <= 200; ++c) {
        pc::Delay(1);
        if (pc::KeyPressed()) pc::ReadKey();  // keys during the rising tone are swallowed
        if (SoundMode == kSoundSpeaker) pc::Sound(static_cast<unsigned>(10 * c + 100));
    }

    // From the board's own palette, so a lamp lit at the wrong key starts unlit.
    std::memcpy(WorkPalette, BoardPalette, kPaletteSize);
    for (int s = 0; s <= 63; ++s) {
        for (int i = 3; i < kPaletteSize; ++i) {
            if (WorkPalette[i] < 63) ++WorkPalette[i];
        }
        WriteWorkPalette();
        pc::Delay(static_cast<unsigned>(s));
        WaitRetrace();
        FadeTone(s);
        if (pc::KeyPressed()) return;  // the key stays waiting
    }

    CopyToScreen(EndBuffer);
    std::memset(WorkPalette, 63, kPaletteSize);
    for (int s = 0; s <= 63; ++s) {
        for (int i = 3; i < kPaletteSize; ++i) {
            if (WorkPalette[i] > GameOverPalette[i]) --WorkPalette[i];
        }
        WriteWorkPalette();
        WaitRetrace();
        if (pc::KeyPressed()) return;
    }

    if (SoundMode == kSoundSpeaker) pc::Sound(200);
    for (int ms = 0; ms < kPauseMs; ++ms) {
        pc::Delay(1);
        if (pc::KeyPressed()) break;  // ends the pause; the fade to black still runs
    }
    FadeOut();
}

}  // namespace

void GameOverEffect() {
    if (SoundMode == kSoundCard) {
        StopSong(GameSong);
        PlaySong(EndSong);
    }
    RunEffect();
    if (SoundMode == kSoundSpeaker) pc::NoSound();
    if (SoundMode == kSoundCard) StopSong(EndSong);
}

void CompleteGame() {
    SetVideoMode(pc::kTextMode);
    // Code page 437: 84h is the small a with dots.
    pc::ConsoleWrite("OK.. Vedit just KVRA:n l\x84pi!\r\n");
    pc::ConsoleWrite("Se mit\x84 oli oikeastaan mahdotonta!!\r\n");
    pc::ConsoleWrite("ONNEKSIOLKOON!!!\r\n");
    ReleaseResources();
    RestoreTimerVector();
    pc::Exit(0);
}
