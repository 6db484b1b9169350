// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The intro: the opening picture fades in from black while the alarm sample plays on the
// card, stays two seconds while the picture buffers are refilled, and fades out. It reads no
// keys and cannot be skipped.
//
// Owns: nothing; borrows BoardBuffer (the coded picture) and MenuBuffer (the decoded one)
// and holds IntroSample while it runs.
#include "game/intro.h"

#include <cstring>

#include "game/soundservices.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

void ShowIntro() {
    ReadPictureFile("Pict.5", BoardBuffer, kIntroPictureSize);
    DecodePicture(BoardBuffer, MenuBuffer);
    if (CardAvailable) IntroSample = LoadSample(kDataFiles[kSnd2].name);

    // All 256 entries black, so the picture goes on the screen unseen.
    static const uint8_t kBlack[kPaletteSize] = {};
    WritePaletteRun(0, kBlack, kPaletteSize);
    CopyToScreen(MenuBuffer);
    if (CardAvailable) PlaySample(IntroSample, 9000);

    // 64 steps of one level each bring every component, entry 0 too, up to the intro's
    // palette, one step a retrace.
    std::memset(WorkPalette, 0, kPaletteSize);
    for (int step = 0; step < 64; ++step) {
        for (int i = 0; i < kPaletteSize; ++i) {
            if (WorkPalette[i] != IntroPalette[i]) ++WorkPalette[i];
        }
        WritePaletteRun(0, WorkPalette, kPaletteSize);
        WaitRetrace();
    }

    ReloadPictures();
    pc::Delay(2000);
    FadeOut();
    if (CardAvailable) RemoveSample(IntroSample);
}
