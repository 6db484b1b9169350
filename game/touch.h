// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The screens' places for a finger (or the mouse), as a DOS game hooked its mouse driver's
// event handler: each screen installs a handler (pc::SetPointerHandler) that turns a press
// on its picture into the key that place stands for and stores it in the keyboard buffer.
// The screens go on reading keys alone, so a tap on a lamp is that lamp's key, judged as
// the key is. The pieces every such handler needs are here.
//
// Owns nothing. Used by: the screens of the game.
#pragma once

#include <cstdint>

// A rectangle of the screen, both corners included; empty when left > right.
struct TouchBox {
    int16_t left, top, right, bottom;
};

// The box around the pixels of a 320x200 picture whose colours are `first` to
// `first + count - 1`: where a lamp or a menu item is, found by the palette entries the
// picture paints it with.
TouchBox FindColourBox(const uint8_t* picture, uint8_t first, int count);
// The box the place falls on, each box widened by `margin` pixels on every side; where
// widened boxes meet, the one whose middle is nearest. -1 for none.
int BoxAt(const TouchBox* boxes, int count, int x, int y, int margin);
// Stores a key `times` times: a character with scan code 0, or with pc::kExtendedKey the
// extended key `scan`.
void StoreKeys(uint8_t character, uint8_t scan, int times = 1);
// Stores the keys that move a highlight `steps` places on (back when negative), whole
// `bigStep`s of them with the extended keys `bigForward` and `bigBack` (as the menu's down
// and up move two items) and the rest with `smallForward` and `smallBack`, then Enter.
// Nothing while keys are waiting: a second tap before the first one's keys are read would
// be reckoned from where the first one started.
void StoreMovesThenEnter(int steps, int bigStep, uint8_t bigForward, uint8_t bigBack,
                         uint8_t smallForward, uint8_t smallBack);
// The handler of a screen that a press only moves on: a press anywhere is Space, the key
// every such screen takes (the story, the credits, the hall of fame, the notices, the game
// over, the key setup's last line).
void GoOnByTouch(int x, int y);
