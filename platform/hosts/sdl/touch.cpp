// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/touch.h"

#include "platform/hosts/sdl/blit.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

// The test hook's touch screen and finger.
constexpr SDL_TouchID kHookTouch = 0x4B5652;
constexpr SDL_FingerID kHookFinger = 1;

// A place of the window (in its mouse's coordinates) as fractions of the picture's area.
void PressAtWindowPlace(const Window& window, double x, double y) {
    int w, h, ax, ay, aw, ah;
    window.FitSize(w, h);
    FitArea(w, h, ax, ay, aw, ah);
    if (aw <= 0 || ah <= 0) return;
    PointerPressed((x - ax) / aw, (y - ay) / ah);
}

}  // namespace

bool TakeTouch(const SDL_Event& e, const Window& window) {
    switch (e.type) {
        case SDL_FINGERDOWN: {
            // SDL counts the finger before it sends its event: a first finger finds one.
            if (SDL_GetNumTouchFingers(e.tfinger.touchId) > 1) return true;
            int w, h;
            window.FitSize(w, h);
            // A finger's place is a fraction of the window's size.
            PressAtWindowPlace(window, double(e.tfinger.x) * w, double(e.tfinger.y) * h);
            return true;
        }
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                PressAtWindowPlace(window, e.button.x + 0.5, e.button.y + 0.5);
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            return true;
        default:
            return false;
    }
}

void PushFingerTap(const Window& window, int x, int y) {
    if (!window.IsOpen()) return;
    double across, down;
    PointerPlace(x, y, across, down);
    int w, h, ax, ay, aw, ah;
    window.FitSize(w, h);
    FitArea(w, h, ax, ay, aw, ah);
    if (w <= 0 || h <= 0) return;
    SDL_Event e = {};
    e.tfinger.touchId = kHookTouch;
    e.tfinger.fingerId = kHookFinger;
    e.tfinger.x = float((ax + across * aw) / w);
    e.tfinger.y = float((ay + down * ah) / h);
    e.tfinger.pressure = 1;
    e.tfinger.windowID = window.Id();
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        e.type = type;
        SDL_PushEvent(&e);
    }
}

}  // namespace pc
