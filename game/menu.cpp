// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/menu.h"

#include "game/credits.h"
#include "game/hallscreen.h"
#include "game/keys.h"
#include "game/sequence.h"
#include "game/shutdown.h"
#include "game/soundservices.h"
#include "game/soundsettings.h"
#include "game/story.h"
#include "graphics/fonts.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

uint8_t MenuItem = 1;
uint8_t LastKey = 1;
uint8_t FireGrid[kFireRows * kFireColumns];

namespace {

// The window colour of the menu picture: the fire shows through exactly these pixels.
constexpr uint8_t kFireWindow = 254;
constexpr uint8_t kFireBase = 120;

// Item 1..7 -> the first palette entry of its label's group.
constexpr uint8_t kItemGroups[8] = {0, 16, 40, 24, 36, 20, 28, 32};

uint8_t& Cell(int row, int column) {
    return FireGrid[kFireColumns * row + column];
}

void SetGroup(uint8_t first, uint8_t red, uint8_t green, uint8_t blue) {
    static constexpr uint8_t kRamp[4] = {63, 44, 25, 6};
    uint8_t run[12];
    for (int i = 0; i < 4; ++i) {
        run[3 * i] = red ? kRamp[i] : 0;
        run[3 * i + 1] = green ? kRamp[i] : 0;
        run[3 * i + 2] = blue ? kRamp[i] : 0;
    }
    WritePaletteRun(first, run, sizeof run);
}

void DrawFire() {
    uint8_t* screen = Screen();
    for (int r = 1; r <= 24; ++r) {
        for (int c = 0; c <= 114; ++c) {
            const uint8_t v = uint8_t(Cell(r, c) + kFireBase);
            const int top = (34 + 2 * r) * kScreenWidth + 50 + 2 * c;
            for (int offset : {top, top + 1, top + kScreenWidth, top + kScreenWidth + 1}) {
                if (MenuBuffer[offset] == kFireWindow) screen[offset] = v;
            }
        }
    }
}

// What AnimateFire leaves in LastKey for a key that is none of the menu's.
constexpr uint8_t kOtherKey = 100;

bool IsMenuKey(uint8_t key) {
    return key == pc::kKeyEnter || key == pc::kKeySpace || key == pc::kScanUp ||
           key == pc::kScanLeft || key == pc::kScanRight || key == pc::kScanDown;
}

void ShowSlowMachineNotice() {
    SlowMachine = 0;
    SetColour(180, 63, 0, 0);
    SetColour(181, 25, 0, 0);
    Pen = {10, 10, 180};
    DrawText("KONEES ON LIIAN HIDAS]", Screen());
    Pen.x = 10;
    Pen.y = 20;
    DrawText("OSTA UUSI KONE[", Screen());
    Pen.x = 10;
    Pen.y = 50;
    DrawText("PAINA JOTAKIN NAPPULAA JATKAAKSESI[[[", Screen());
    FlushKeys();
    pc::ReadKey();
}

void RestoreMenu(uint8_t group) {
    SetPalette(MenuPalette);
    SetColour(kFireWindow, 0, 0, 0);
    HighlightItem(group);
    CopyToScreen(MenuBuffer);
}

}  // namespace

// Heat rises one row a frame and cools by averaging; the grid is changed in place, so
// cells later in the pass read values written earlier in it.
void SpreadFire() {
    for (int r = 2; r <= 28; ++r) {
        for (int c = 1; c <= 113; ++c) {
            const int sum = Cell(r - 1, c - 1) + Cell(r - 1, c) + Cell(r - 1, c + 1) +
                            Cell(r, c - 1) + Cell(r, c + 1) + Cell(r + 1, c - 1) + Cell(r + 1, c) +
                            Cell(r + 1, c + 1);
            Cell(r - 1, c) = uint8_t(sum / 8);
        }
    }
    for (int i = 0; i < 15; ++i) Cell(27, 4 + pc::Random(110)) = 200;
}

void HighlightItem(uint8_t first) {
    SetGroup(first, 0, 0, 1);
}
void UnhighlightItem(uint8_t first) {
    SetGroup(first, 0, 1, 0);
}

void AnimateFire() {
    LastKey = 1;
    for (;;) {
        DrawFire();
        WaitRetrace();
        SpreadFire();
        if (pc::KeyPressed()) LastKey = pc::ReadKey();
        if (LastKey == pc::kExtendedKey) {
            LastKey = pc::ReadKey();  // the extended key's second code
        } else if (LastKey != pc::kKeyEnter && LastKey != pc::kKeySpace) {
            LastKey = kOtherKey;
        }
        if (IsMenuKey(LastKey)) return;
    }
}

void MainMenu() {
    SlowMachine = 0;
    ClearScreen(0);
    SetPalette(MenuPalette);
    HighlightItem(16);
    SetColour(kFireWindow, 0, 0, 0);
    for (uint8_t& cell : FireGrid) cell = 0;
    CopyToScreen(MenuBuffer);
    MenuItem = 1;
    uint8_t previous = 0;
    if (CardAvailable) PlaySong(MenuSong);
    FlushKeys();

    for (;;) {
        AnimateFire();
        previous = MenuItem;
        switch (LastKey) {
            case pc::kScanLeft:
                if (MenuItem == 1)
                    previous = 0;
                else
                    MenuItem -= 1;
                break;
            case pc::kScanUp:
                if (MenuItem <= 2)
                    previous = 0;
                else
                    MenuItem -= 2;
                break;
            case pc::kScanRight:
                if (MenuItem == 7)
                    previous = 0;
                else
                    MenuItem += 1;
                break;
            case pc::kScanDown:
                if (MenuItem >= 6)
                    previous = 0;
                else
                    MenuItem += 2;
                break;
            case pc::kKeyEnter:
            case pc::kKeySpace:
                switch (MenuItem) {
                    case 1:
                        PlayGame();
                        SetPalette(MenuPalette);
                        if (SoundMode == kSoundCard) PlaySong(MenuSong);
                        SetColour(kFireWindow, 0, 0, 0);
                        HighlightItem(16);
                        if (SlowMachine) ShowSlowMachineNotice();
                        CopyToScreen(MenuBuffer);
                        MenuItem = 1;
                        previous = 0;
                        FlushKeys();
                        break;
                    case 2:
                        SoundSettings();
                        ClearScreen(0);
                        RestoreMenu(40);
                        previous = 0;
                        break;
                    case 3:
                        ShowStory();
                        pc::ReadKey();
                        ClearScreen(0);
                        // The story screen borrowed all three buffers for its own pictures.
                        ReloadPictures();
                        RestoreMenu(24);
                        previous = 0;
                        break;
                    case 4:
                        KeySetup();
                        ClearScreen(0);
                        RestoreMenu(36);
                        previous = 0;
                        break;
                    case 5:
                        ShowCredits();
                        ClearScreen(0);
                        RestoreMenu(20);
                        previous = 0;
                        break;
                    case 6:
                        QuitProgram();
                    case 7:
                        if (SoundMode == kSoundCard) {
                            StopSong(MenuSong);
                            PlaySong(HallSong);
                        }
                        ShowHallOfFame();
                        if (SoundMode == kSoundCard) {
                            StopSong(HallSong);
                            PlaySong(MenuSong);
                        }
                        // The hall of fame leaves a cleared screen; it is not cleared again.
                        RestoreMenu(32);
                        previous = 0;
                        break;
                }
                break;
        }
        HighlightItem(kItemGroups[MenuItem]);
        if (previous != 0) UnhighlightItem(kItemGroups[previous]);
    }
}
