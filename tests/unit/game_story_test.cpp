// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The story's sprites: drawn over the scene without their transparent pixels, and erased by
// copying their rectangle back from the scene in MenuBuffer.
#include <gtest/gtest.h>

#include "game/story.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"

namespace {

// Fills the scene and the screen with two different patterns, draws each sprite frame and then
// erases it, comparing the whole screen after both calls. The pattern tells which buffer a pixel
// came from: modulo 256 the two coincide at only one offset in 128, such as 69, where both give
// 230.
uint8_t SceneValue(int offset) {
    return uint8_t(offset * 7 + 3);
}
uint8_t ScreenValue(int offset) {
    return uint8_t(offset * 13 + 101);
}

// The scene in MenuBuffer and a different picture on the Screen.
void Prepare() {
    // Run again for each case, so no earlier sprite is left on the screen. MenuBuffer must be
    // allocated by then.
    for (int i = 0; i < kFrameSize; ++i) {
        MenuBuffer[i] = SceneValue(i);
        Screen()[i] = ScreenValue(i);
    }
}

// A kind of 0 or 1 picks the frame to draw and must match the frame that pixels points at; 2
// erases.
struct SpriteCase {
    const char* name;
    void (*draw)(int16_t, int16_t, uint8_t);
    int x, y, columns, rows;
    uint8_t kind;
    const uint8_t* pixels;  // the frame, row by row
};

const SpriteCase kCases[] = {
    {"person arm up", DrawPerson, 211, 101, 10, 7, 0, &PersonSprite[0][0][0]},
    {"person arm down", DrawPerson, 211, 101, 10, 7, 1, &PersonSprite[1][0][0]},
    {"tractor facing right", DrawTractor, 108, 106, 16, 11, 0, &TractorSprite[0][0][0]},
    {"tractor facing left", DrawTractor, 78, 106, 16, 11, 1, &TractorSprite[1][0][0]},
};

// The right and bottom edges are exclusive: the person at x 211 with 10 columns covers 211 to 220.
bool Inside(const SpriteCase& s, int x, int y) {
    return x >= s.x && x < s.x + s.columns && y >= s.y && y < s.y + s.rows;
}

}  // namespace

TEST(StorySprites, TractorFacingRightIsTheLeftFacingFrameMirrored) {
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(TractorSprite[0][r][c], TractorSprite[1][r][15 - c]) << r << "," << c;
        }
    }
}

TEST(StorySprites, AFrameDrawsItsOpaquePixelsOnlyAndEraseRestoresTheScene) {
    ASSERT_TRUE(AllocatePictureBuffers());
    for (const SpriteCase& s : kCases) {
        SCOPED_TRACE(s.name);
        Prepare();
        s.draw(int16_t(s.x), int16_t(s.y), s.kind);
        int transparent = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const int offset = y * kScreenWidth + x;
                uint8_t expected = ScreenValue(offset);
                if (Inside(s, x, y)) {
                    // Screen point (212, 103) in the person is pixel 2 * 10 + 1 = 21 of its frame.
                    const uint8_t v = s.pixels[(y - s.y) * s.columns + (x - s.x)];
                    if (v == kSpriteTransparent)
                        ++transparent;
                    else
                        expected = v;
                }
                ASSERT_EQ(Screen()[offset], expected) << x << "," << y;
            }
        }
        EXPECT_GT(transparent, 0);  // the scene shows through the sprite's empty corners

        // Erases the sprite just drawn, without a new Prepare. The whole rectangle must then hold
        // the scene, even where transparent pixels had left the screen's own pattern.
        s.draw(int16_t(s.x), int16_t(s.y), 2);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const int offset = y * kScreenWidth + x;
                ASSERT_EQ(Screen()[offset],
                          Inside(s, x, y) ? SceneValue(offset) : ScreenValue(offset))
                    << x << "," << y;
            }
        }
    }
    FreePictureBuffers();
}
