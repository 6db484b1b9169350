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
#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

uint8_t LastKey = 1;
uint8_t FireGrid[kFireRows * kFireColumns];

namespace {

// The selected item, 1 to kItemCount.
constexpr int kItemCount = 7;
uint8_t MenuItem = 1;

// The window colour of the menu picture: the fire shows through exactly these pixels.
constexpr uint8_t kFireWindow = 254;
constexpr uint8_t kFireBase = 120;

uint8_t& Cell(int row, int column) {
    return FireGrid[kFireColumns * row + column];
}

// The colour arguments are flags, not levels: a nonzero one gives that component the ramp 63, 44,
// 25, 6 over entries first to first + 3.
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

// Each cell is two pixels across and two lines down, and shows through the picture's
// window pixels only. A line at a time, so that a line is one run of bytes: a pixel outside
// the window takes back what it has.
void DrawFire() {
    uint8_t* screen = Screen();
    for (int r = 1; r <= 24; ++r) {
        uint8_t colours[2 * kFireColumns];
        for (int c = 0; c < kFireColumns; ++c) {
            colours[2 * c] = colours[2 * c + 1] = uint8_t(Cell(r, c) + kFireBase);
        }
        for (int line = 34 + 2 * r; line <= 35 + 2 * r; ++line) {
            uint8_t* to = screen + line * kScreenWidth + 50;
            const uint8_t* window = MenuBuffer + line * kScreenWidth + 50;
            for (int x = 0; x < 2 * kFireColumns; ++x) {
                to[x] = window[x] == kFireWindow ? colours[x] : to[x];
            }
        }
    }
}

// The items' boxes, found in the menu picture by their groups' entries. A finger is wider
// than the gaps between the items, so a press a little beside an item is still on it.
TouchBox itemBoxes[kItemCount];
constexpr int kItemMargin = 6;

// A tap on an item runs it: the arrows that bring the highlight there (up and down move two
// items, left and right one), then Enter.
void MenuTouched(int x, int y) {
    const int item = BoxAt(itemBoxes, kItemCount, x, y, kItemMargin) + 1;
    if (item == 0) return;
    StoreMovesThenEnter(item - MenuItem, 2, pc::kScanDown, pc::kScanUp, pc::kScanRight,
                        pc::kScanLeft);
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
    pc::SetPointerHandler(GoOnByTouch);
    pc::ReadKey();
}

// ---- The items ------------------------------------------------------------------------

// The menu back after an item: its palette, the fire's window black, the item highlighted
// (by the first palette entry of its label's group) and its picture.
void RestoreMenu(uint8_t group) {
    SetPalette(MenuPalette);
    SetColour(kFireWindow, 0, 0, 0);
    HighlightItem(group);
    CopyToScreen(MenuBuffer);
}

// After a game: the menu's song again, the slow machine's notice over what the game left,
// and the selection back on item 1.
void RestoreAfterGame(uint8_t group) {
    SetPalette(MenuPalette);
    if (SoundMode == kSoundCard) PlaySong(MenuSong);
    SetColour(kFireWindow, 0, 0, 0);
    HighlightItem(group);
    if (SlowMachine) ShowSlowMachineNotice();
    CopyToScreen(MenuBuffer);
    MenuItem = 1;
    FlushKeys();
}

// The story screen borrowed all three buffers for its own pictures.
void RestoreAfterStory(uint8_t group) {
    ReloadPictures();
    RestoreMenu(group);
}

// The story waits for a key of the menu's after its last picture.
void ShowStoryToAKey() {
    ShowStory();
    pc::ReadKey();
}

// The hall of fame plays its own song; it leaves a cleared screen.
void ShowHallWithItsSong() {
    if (SoundMode == kSoundCard) {
        StopSong(MenuSong);
        PlaySong(HallSong);
    }
    ShowHallOfFame();
    if (SoundMode == kSoundCard) {
        StopSong(HallSong);
        PlaySong(MenuSong);
    }
}

// Quitting never comes back to the menu.
void NoReturn(uint8_t) {}

// The seven items in their order on the picture (two a row, 7 alone on the last): each
// label's palette group, the screen the item runs, whether the menu clears what it leaves,
// and how the menu comes back after it.
struct Item {
    uint8_t group;
    void (*show)();
    bool clear;
    void (*restore)(uint8_t group);
};
constexpr Item kItems[kItemCount + 1] = {
    {},
    {16, PlayGame, false, RestoreAfterGame},         // PELAA
    {40, SoundSettings, true, RestoreMenu},          // ÄÄNET
    {24, ShowStoryToAKey, true, RestoreAfterStory},  // TARINA
    {36, KeySetup, true, RestoreMenu},               // NÄPPÄIMET
    {20, ShowCredits, true, RestoreMenu},            // TEKIJÄT
    {28, QuitProgram, false, NoReturn},              // LOPETA
    {32, ShowHallWithItsSong, false, RestoreMenu},   // KUNNIAN TAULU
};

}  // namespace

// Heat rises one row a frame and cools by averaging; the grid is changed in place, so
// cells later in the pass read values written earlier in it. Of a cell's eight neighbours
// only the one to its left has been written in this pass when the cell is: the other seven
// are summed for the whole row first, side by side, and then the row goes in order.
void SpreadFire() {
    for (int r = 2; r <= 28; ++r) {
        int others[kFireColumns];
        for (int c = 1; c <= 113; ++c) {
            others[c] = Cell(r - 1, c) + Cell(r - 1, c + 1) + Cell(r, c - 1) + Cell(r, c + 1) +
                        Cell(r + 1, c - 1) + Cell(r + 1, c) + Cell(r + 1, c + 1);
        }
        int left = Cell(r - 1, 0);
        for (int c = 1; c <= 113; ++c) {
            left = (left + others[c]) / 8;
            Cell(r - 1, c) = uint8_t(left);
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
    // Forgets the key that ended the previous call, which would otherwise end this one after a
    // single frame.
    LastKey = 1;
    for (;;) {
        DrawFire();
        WaitRetrace();
        SpreadFire();
        if (pc::KeyPressed()) LastKey = pc::ReadKey();
        if (LastKey == pc::kExtendedKey) {
            LastKey = pc::ReadKey();  // the extended key's second code
        } else if (LastKey != pc::kKeyEnter && LastKey != pc::kKeySpace) {
            // Plain keys other than Enter and Space are masked because letters share codes with
            // arrow scan codes: 72 is both H and Up.
            LastKey = kOtherKey;
        }
        if (IsMenuKey(LastKey)) return;
    }
}

void MainMenu() {
    SlowMachine = 0;
    ClearScreen(0);
    SetPalette(MenuPalette);
    HighlightItem(kItems[1].group);
    SetColour(kFireWindow, 0, 0, 0);
    for (uint8_t& cell : FireGrid) cell = 0;
    CopyToScreen(MenuBuffer);
    for (int i = 0; i < kItemCount; ++i) {
        itemBoxes[i] = FindColourBox(MenuBuffer, kItems[i + 1].group, 4);
    }
    MenuItem = 1;
    uint8_t previous = 0;
    if (CardAvailable) PlaySong(MenuSong);
    FlushKeys();

    for (;;) {
        // Every item's screen has places of its own: the menu's are put back each time.
        pc::SetPointerHandler(MenuTouched);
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
                if (MenuItem == kItemCount)
                    previous = 0;
                else
                    MenuItem += 1;
                break;
            case pc::kScanDown:
                if (MenuItem >= kItemCount - 1)
                    previous = 0;
                else
                    MenuItem += 2;
                break;
            case pc::kKeyEnter:
            case pc::kKeySpace: {
                const Item& item = kItems[MenuItem];
                item.show();
                if (item.clear) ClearScreen(0);
                item.restore(item.group);
                previous = 0;
                break;
            }
        }
        HighlightItem(kItems[MenuItem].group);
        if (previous != 0) UnhighlightItem(kItems[previous].group);
    }
}
