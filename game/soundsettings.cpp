// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound settings screen: sound card, PC speaker or silence for the rest of the run. The
// highlight is the palette's alone: line k is drawn in colour 2k - 1 and moving the
// highlight rewrites that colour's pair of entries. The card line is red and out of reach
// while no card is available. A tap on a line chooses it, a tap elsewhere keeps the lit one.
//
// Owns: the lit line while the screen runs (it starts from SoundMode each visit).
#include "game/soundsettings.h"

#include "game/soundservices.h"
#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

// The line lit now: 1 the card, 2 the speaker, 3 silence.
int sel;

// The rows of the three lines (drawn at y 90, 100 and 110), each as wide as a finger
// needs: a tap there is the arrows that light the line and Enter; a tap elsewhere is Enter.
constexpr int kLineBands[4] = {82, 98, 108, 124};

void LineTouched(int, int y) {
    int line = 0;
    for (int k = 1; k <= 3; ++k) {
        if (y >= kLineBands[k - 1] && y < kLineBands[k]) line = k;
    }
    if (line == 0) {
        if (!pc::KeyWaiting()) StoreKeys(pc::kKeyEnter, pc::kScanEnter);
        return;
    }
    // The card's line is out of reach without a card, as it is for the arrows.
    if (line == kSoundCard && !CardAvailable) return;
    // The arrows go round the lines: down from the lit one to the tapped one.
    const int downs = CardAvailable ? (line - sel + 3) % 3 : (line != sel ? 1 : 0);
    StoreMovesThenEnter(downs, 1, pc::kScanDown, pc::kScanUp, pc::kScanDown, pc::kScanUp);
}

// Line k's pair of entries: 2k - 1 body, 2k shade.
void ShowLine(int line, bool highlighted, uint8_t dimShade) {
    const uint8_t body = uint8_t(2 * line - 1);
    if (highlighted) {
        SetColour(body, 0, 63, 0);
        SetColour(uint8_t(body + 1), 0, 20, 0);
    } else {
        SetColour(body, 0, 25, 0);
        SetColour(uint8_t(body + 1), 0, dimShade, 0);
    }
}

void ShowCardUnavailable() {
    SetColour(1, 63, 0, 0);
    SetColour(2, 20, 0, 0);
}

void Write(int x, int y, uint8_t colour, const char* text) {
    Pen.x = int16_t(x);
    Pen.y = int16_t(y);
    Pen.colour = colour;
    DrawText(text, Screen());
}

}  // namespace

void SoundSettings() {
    ClearScreen(0);
    // Line k offers sound mode k: the card, the speaker, silence.
    if (CardAvailable) {
        sel = SoundMode;
        for (int line = kSoundCard; line <= kSoundSilent; ++line) ShowLine(line, false, 10);
        ShowLine(sel, true, 10);
    } else {
        sel = SoundMode == kSoundSpeaker ? kSoundSpeaker : kSoundSilent;
        ShowCardUnavailable();
        ShowLine(kSoundSpeaker, sel == kSoundSpeaker, 10);
        ShowLine(kSoundSilent, sel == kSoundSilent, 10);
    }
    SetColour(7, 0, 63, 0);
    SetColour(8, 0, 20, 0);

    Write(100, 10, 7, "AANI ASETUKSET");  // ÄÄNI
    DrawDotsOverA(100, 10, 7);
    DrawDotsOverA(108, 10, 7);
    Write(20, 50, 7, "VALITSE SINULLE OIKEA VAIHTOEHTO\\");
    Write(20, 90, 1, "AANIKORTTI");  // ÄÄNIKORTTI
    DrawDotsOverA(20, 90, 1);
    DrawDotsOverA(28, 90, 1);
    Write(20, 100, 3, "PC PIIPPERI");
    Write(20, 110, 5, "EI AANIA");  // EI ÄÄNIÄ
    DrawDotsOverA(40, 110, 5);
    DrawDotsOverA(48, 110, 5);
    DrawDotsOverA(72, 110, 5);

    pc::SetPointerHandler(LineTouched);
    for (;;) {
        uint8_t code = pc::ReadKey();
        if (code == pc::kExtendedKey) {
            code = pc::ReadKey();
        } else if (code != pc::kKeyEnter && code != pc::kKeySpace && code != pc::kKeyEsc) {
            continue;  // a typed H or P is not an arrow
        }
        if (code == pc::kKeyEsc) return;
        if (code == pc::kKeyEnter || code == pc::kKeySpace) break;
        if (code != pc::kScanUp && code != pc::kScanDown) continue;
        if (CardAvailable) {
            // Round the three lines.
            sel += code == pc::kScanUp ? -1 : 1;
            if (sel < kSoundCard) sel = kSoundSilent;
            if (sel > kSoundSilent) sel = kSoundCard;
            for (int line = kSoundCard; line <= kSoundSilent; ++line) {
                ShowLine(line, line == sel, 8);
            }
        } else {
            sel = sel == kSoundSpeaker ? kSoundSilent : kSoundSpeaker;
            ShowLine(kSoundSpeaker, sel == kSoundSpeaker, 8);
            ShowLine(kSoundSilent, sel == kSoundSilent, 8);
        }
    }

    if (CardAvailable) {
        if (SoundMode == kSoundCard && sel != kSoundCard) StopSong(MenuSong);
        if (SoundMode != kSoundCard && sel == kSoundCard) PlaySong(MenuSong);
    }
    SoundMode = uint8_t(sel);

    Write(20, 150, 7, "PAINA JOTAKIN NAPPULAA JATKAAKSESI[[[");
    pc::SetPointerHandler(GoOnByTouch);
    pc::ReadKey();
}
