// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The pieces of the screens' press handlers: boxes found in pictures, the box a press is on,
// and the keys a press stores.
#include "game/touch.h"

#include <cstdlib>

#include "graphics/screen.h"
#include "platform/pc.h"

TouchBox FindColourBox(const uint8_t* picture, uint8_t first, int count) {
    TouchBox box = {kScreenWidth, kScreenHeight, -1, -1};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int colour = picture[y * kScreenWidth + x];
            if (colour < first || colour >= first + count) continue;
            if (x < box.left) box.left = int16_t(x);
            if (x > box.right) box.right = int16_t(x);
            if (y < box.top) box.top = int16_t(y);
            if (y > box.bottom) box.bottom = int16_t(y);
        }
    }
    return box;
}

int BoxAt(const TouchBox* boxes, int count, int x, int y, int margin) {
    int found = -1;
    long nearest = 0;
    for (int i = 0; i < count; ++i) {
        const TouchBox& b = boxes[i];
        if (b.left > b.right) continue;
        if (x < b.left - margin || x > b.right + margin || y < b.top - margin ||
            y > b.bottom + margin) {
            continue;
        }
        // Twice the distance to the middle, so that it stays whole.
        const long dx = 2 * x - (b.left + b.right), dy = 2 * y - (b.top + b.bottom);
        const long distance = dx * dx + dy * dy;
        if (found < 0 || distance < nearest) {
            found = i;
            nearest = distance;
        }
    }
    return found;
}

void StoreKeys(uint8_t character, uint8_t scan, int times) {
    for (int i = 0; i < times; ++i) pc::StoreKeystroke(character, scan);
}

void StoreMovesThenEnter(int steps, int bigStep, uint8_t bigForward, uint8_t bigBack,
                         uint8_t smallForward, uint8_t smallBack) {
    if (pc::KeyWaiting()) return;
    const int big = bigStep > 1 ? steps / bigStep : 0;
    const int small = steps - big * bigStep;
    StoreKeys(pc::kExtendedKey, big >= 0 ? bigForward : bigBack, std::abs(big));
    StoreKeys(pc::kExtendedKey, small >= 0 ? smallForward : smallBack, std::abs(small));
    StoreKeys(pc::kKeyEnter, pc::kScanEnter);
}

void GoOnByTouch(int, int) {
    StoreKeys(pc::kKeySpace, pc::kScanSpace);
}
