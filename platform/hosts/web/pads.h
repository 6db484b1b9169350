// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The web host's game pads: the browser's Gamepad API, polled, given to the pad driver
// (platform/hosts/shared/gamepad.h) as its inputs, as the sdl host gives it SDL's game
// controllers. The browser sends no event when a pad's button goes down, so while a pad is
// connected the machine's sleeps are kept short enough to look at the pads often (pads show
// themselves to a page only once one of their buttons has been pressed; the page's sleep
// ends then).
//
// Owns: what each pad held at the last look. Used by: the web host.
#pragma once

#include <cstdint>

#include "platform/hosts/shared/gamepad.h"

namespace pc {

class WebPads {
  public:
    // A look at the pads: the changes since the last one to the driver, then the driver's
    // due repeats.
    void Take();
    // The longest the machine may sleep now without missing a press, in ms.
    double SleepLimitMs() const;

  private:
    struct Pad {
        bool connected = false;
        uint32_t buttons = 0;  // bit i: the standard layout's button i
        int x = 0, y = 0;      // the left stick
    };
    Pad pads_[kPads];
    bool any_ = false;
};

}  // namespace pc
