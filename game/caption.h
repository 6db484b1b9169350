// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The story screen's caption: the red two-line warning drawn over the flash, a bitmap of
// 225 x 20 pixels in colours 0 to 3 (0 background, 1 the letter bodies, 2 the edge around
// them, 3 a second, outer edge), every pixel drawn.
//
// Owns: StoryCaption (built at compile time from the bold capitals in caption.cpp).
// Used by: the story screen; the unit tests.
#pragma once

#include <cstdint>

constexpr int kCaptionColumns = 225;
constexpr int kCaptionRows = 20;

// The two text lines and the top body row of each (bodies are six rows high).
constexpr const char* kCaptionLines[2] = {"YOU MUST PREVENT THIS!",
                                          "TAKE CONTROL AND SAVE MILLIONS OF LIVES!"};
constexpr int kCaptionBodyTop[2] = {2, 12};
constexpr int kCaptionBodyHeight = 6;

struct CaptionBitmap {
    uint8_t pixels[kCaptionRows][kCaptionColumns];
};
extern const CaptionBitmap StoryCaption;
