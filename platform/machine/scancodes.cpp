// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/machine/scancodes.h"

#include "platform/pc.h"

namespace pc {

namespace {

// From the space (32) to the tilde (126): the character's key, shifted or not.
constexpr uint8_t kAsciiScan[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  // space to /
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0 to ?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ to O
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // P to _
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // ` to o
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // p to ~
};

}  // namespace

uint8_t ScanOfCharacter(uint8_t c) {
    switch (c) {
        case kKeyEsc:
            return kScanEsc;
        case kKeyBackspace:
            return kScanBackspace;
        case kKeyTab:
            return kScanTab;
        case kKeyEnter:
            return kScanEnter;
        default:
            break;
    }
    if (c >= 32 && c < 127) return kAsciiScan[c - 32];
    if (c >= 1 && c <= 26) return kAsciiScan['a' + c - 1 - 32];  // Ctrl with a letter
    return 0;
}

}  // namespace pc
