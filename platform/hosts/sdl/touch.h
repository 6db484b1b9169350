// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's pointing device: a finger on the window (SDL's touch events) or the mouse's
// left button, pressed on the picture, becomes a press of the machine's pointing device at
// its place in the picture, found through the same 4:3 fit the window draws with (FitArea).
// Only a first finger presses: a second one while it is down, a long press or a swipe adds
// nothing, and the mouse events SDL makes from fingers are left out.
//
// Owns: nothing global. Used by: the sdl host and its test hook.
#pragma once

#include <SDL.h>

#include "platform/hosts/sdl/window.h"

namespace pc {

// Takes the event when it is a finger's or a mouse button's (true then), pressing the
// machine's pointing device where it is a press on the window's picture.
bool TakeTouch(const SDL_Event& e, const Window& window);
// For the test hook: a finger's tap at the middle of place (x, y) of the screen's own grid,
// put into SDL's queue as the touch screen's events would be.
void PushFingerTap(const Window& window, int x, int y);

}  // namespace pc
