// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/story.h"

#include "game/caption.h"
#include "game/keys.h"
#include "game/touch.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

// The short alias keeps the sprite tables below in aligned columns. Entry 254 also exists in the
// palette, but a sprite cannot paint with it.
constexpr uint8_t T = kSpriteTransparent;

constexpr int kPersonX = 211, kPersonY = 101;
constexpr int kTractorY = 106;
// The drives keep the left edge within 78 to 108, so the 16-column tractor ends at column 123 at
// most, well clear of the person at 211.
constexpr int kTractorRight = 108;  // the left edge's turning points
constexpr int kTractorLeft = 78;
constexpr int kCaptionX = 65, kCaptionY = 156;

struct TractorFrames {
    uint8_t pixels[2][11][16];
};

// Frame 1, facing left: exhaust pipe and small front wheel on the left, big rear wheel on
// the right.
constexpr uint8_t kTractorLeftFacing[11][16] = {
    {T, T, 0x1C, T, T, T, T, T, T, T, T, T, T, T, T, T},
    {T, T, 0x1C, 0x1C, T, T, T, 0x8D, 0x8D, T, T, T, T, T, T, T},
    {T, T, 0x1C, 0x1C, T, T, T, 0xCA, 0xCA, 0x8D, 0x8D, T, T, T, T, T},
    {T, T, 0x1C, 0x1C, T, T, 0x36, 0x1E, 0x8D, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, T},
    {T, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x1E, 0x36, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x00, 0x36},
    {0x36, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x36, 0x36, 0x1E, 0x1E, 0x1E, 0x18, 0x1E, 0x1E, 0x1E, T},
    {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x1E, 0x1E, 0x1E, 0x18, 0x18, 0x18, 0x1E, 0x1E,
     0x1E},
    {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x1E, 0x1E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x1E,
     0x1E},
    {0x36, 0x1E, 0x1E, 0x36, 0x36, 0x36, 0x36, 0x1E, 0x1E, 0x1E, 0x18, 0x18, 0x18, 0x1E, 0x1E,
     0x1E},
    {0x1E, 0x18, 0x18, 0x1E, T, T, T, T, 0x1E, 0x1E, 0x1E, 0x18, 0x1E, 0x1E, 0x1E, T},
    {T, 0x1E, 0x1E, T, T, T, T, T, T, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E, T, T},
};

// Runs at compile time. The mirror takes column 15 - c, so frame 0's column 0 is the drawn table's
// column 15, and one hand-made table serves both directions.
constexpr TractorFrames BuildTractor() {
    TractorFrames frames{};
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 16; ++c) {
            frames.pixels[1][r][c] = kTractorLeftFacing[r][c];
            frames.pixels[0][r][c] = kTractorLeftFacing[r][15 - c];
        }
    }
    return frames;
}

constexpr TractorFrames kTractor = BuildTractor();

// Rows and Columns are deduced from the array, so one body fits both sprites. Nothing is clipped:
// the whole rectangle must lie on the screen. For the person at (211, 101), row 0, column 5 lands
// at 101 * 320 + 216 = 32536.
template <int Rows, int Columns>
void DrawSprite(const uint8_t (&frame)[Rows][Columns], int x, int y) {
    uint8_t* screen = Screen();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const uint8_t v = frame[r][c];
            if (v != kSpriteTransparent) screen[(y + r) * kScreenWidth + x + c] = v;
        }
    }
}

// Copies the same offsets from MenuBuffer, transparent places included, so MenuBuffer must hold
// the picture now on the screen. Not clipped either.
void RestoreRect(int x, int y, int columns, int rows) {
    uint8_t* screen = Screen();
    for (int r = 0; r < rows; ++r) {
        const int offset = (y + r) * kScreenWidth + x;
        for (int c = 0; c < columns; ++c) screen[offset + c] = MenuBuffer[offset + c];
    }
}

// One step of a drive: the wave every tenth step, the tractor shown for 60 ms and erased.
// False when a key is waiting, which ends the screen before the step.
bool DriveStep(int c, int tractorX, uint8_t frame, uint8_t& arm) {
    if (pc::KeyPressed()) return false;
    // With c from 1 to 30 the arm moves at 10, 20 and 30, three times a drive.
    if (c % 10 == 0) {
        // Erased first, because the frames' arms cover different pixels and transparent ones would
        // leave the old arm standing.
        DrawPerson(kPersonX, kPersonY, 2);
        DrawPerson(kPersonX, kPersonY, arm == 0 ? 0 : 1);
        // `arm` is the frame to show next; the caller keeps it, so the wave carries on across
        // drives.
        arm ^= 1;
    }
    DrawTractor(int16_t(tractorX), kTractorY, frame);
    pc::Delay(60);
    // Erasing within the step means that an ended drive, and the flash, find no tractor on the
    // picture.
    DrawTractor(int16_t(tractorX), kTractorY, 2);
    return true;
}

void Flash() {
    // 750 bytes are 250 entries of three levels, 6 to 255, at 63, the brightest DAC level. Entries
    // 0 to 5 stay, so the caption's reds and the black line still show.
    uint8_t white[750];
    for (uint8_t& level : white) level = 63;
    WritePaletteRun(6, white, sizeof white);
}

void DrawCaption() {
    uint8_t* screen = Screen();
    for (int q = 0; q < kCaptionRows; ++q) {
        for (int p = 0; p < kCaptionColumns; ++p) {
            screen[(kCaptionY + q) * kScreenWidth + kCaptionX + p] = StoryCaption.pixels[q][p];
        }
    }
    // The black line under the caption.
    for (int p = 0; p < kCaptionColumns; ++p) {
        screen[(kCaptionY + kCaptionRows) * kScreenWidth + kCaptionX + p] = 0;
    }
}

}  // namespace

const uint8_t PersonSprite[2][7][10] = {
    {
        {T, T, T, T, T, 0xD1, 0xD1, 0xD1, T, T},
        {0xCA, 0xCA, T, T, T, 0xD6, 0xCA, 0xD6, 0xD6, T},
        {0x18, T, 0xCA, 0xCA, 0xD4, 0xD4, 0xCA, 0xD4, 0xD4, T},
        {0x18, T, T, T, 0xCA, 0x86, 0x87, 0x86, 0xD6, 0xD6},
        {0x18, T, T, 0xD4, 0xCA, 0xCA, 0x87, 0xCA, 0xD4, 0xD4},
        {0x18, T, T, T, 0xD6, 0x87, 0x87, 0x87, 0xD6, T},
        {0x18, T, T, T, T, T, T, T, T, T},
    },
    {
        {T, T, T, T, T, 0xD1, 0xD1, 0xD1, T, T},
        {T, T, T, T, T, 0xD6, 0xCA, 0xD6, 0xD6, T},
        {T, T, T, T, 0xD4, 0xD4, 0xCA, 0xD4, 0xD4, T},
        {0xCA, 0xCA, 0xCA, T, 0xD6, 0x86, 0x87, 0x86, 0xD6, 0xD6},
        {0x18, T, T, 0xCA, 0xCA, 0xCA, 0x87, 0xCA, 0xD4, 0xD4},
        {0x18, T, T, T, 0xD6, 0x87, 0x87, 0x87, 0xD6, T},
        {0x18, T, T, T, T, T, T, T, T, T},
    },
};

// A reference to the compile-time table, so no second copy is made.
const uint8_t (&TractorSprite)[2][11][16] = kTractor.pixels;

// A kind above 2 does nothing. The 10 and 7 must follow PersonSprite's columns and rows.
void DrawPerson(int16_t x, int16_t y, uint8_t kind) {
    if (kind == 2) {
        RestoreRect(x, y, 10, 7);
    } else if (kind < 2) {
        DrawSprite(PersonSprite[kind], x, y);
    }
}

void DrawTractor(int16_t x, int16_t y, uint8_t kind) {
    if (kind == 2) {
        RestoreRect(x, y, 16, 11);
    } else if (kind < 2) {
        DrawSprite(TractorSprite[kind], x, y);
    }
}

// Overwrites all three picture buffers, so ReloadPictures must run before the menu, board or
// game-over picture is used again. A waiting key returns at once, leaving screen and palette as
// they stand.
void ShowStory() {
    // A tap ends the scene as a key does, and then leaves the screen.
    pc::SetPointerHandler(GoOnByTouch);
    // EndBuffer holds the coded bytes of both files in turn, so the first must be decoded before
    // the second is read.
    ReadPictureFile("pict.7", EndBuffer, kStoryPictureSize);
    DecodePicture(EndBuffer, MenuBuffer);
    ReadPictureFile("pict.8", EndBuffer, kSecondStoryPictureSize);
    DecodePicture(EndBuffer, BoardBuffer);

    // Cleared before the palette changes, so the old picture is not seen in the new colours.
    ClearScreen(0);
    SetPalette(AnimationPalette);
    CopyToScreen(MenuBuffer);
    // Starts with the arm down, since `arm` at 0 makes the first wave raise it.
    DrawPerson(kPersonX, kPersonY, 1);
    uint8_t arm = 0;
    // Keys pressed before the scene must not cut it short.
    FlushKeys();

    for (int round = 0; round < 2; ++round) {
        // Left edge from 107 to 78, then back from 79 to 108; starting at 1 avoids showing a
        // turning point twice.
        for (int c = 1; c <= 30; ++c) {
            if (!DriveStep(c, kTractorRight - c, 1, arm)) return;
        }
        for (int c = 1; c <= 30; ++c) {
            if (!DriveStep(c, kTractorLeft + c, 0, arm)) return;
        }
    }

    Flash();
    DrawCaption();
    // About four seconds, in 1 ms waits so that a key is noticed promptly.
    for (int step = 0; step < 4000; ++step) {
        if (pc::KeyPressed()) return;
        pc::Delay(1);
    }
    ClearScreen(0);
    // Brings back the colours the flash whitened, which the second picture needs.
    SetPalette(AnimationPalette);
    CopyToScreen(BoardBuffer);
}
