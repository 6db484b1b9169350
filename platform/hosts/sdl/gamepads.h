// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's game pads: SDL's game controllers, plugged in and out while the program
// runs, given to the pad driver (platform/hosts/shared/gamepad.h) as its inputs. What a pad
// types is the driver's business; here only SDL's buttons and axes become the driver's
// inputs.
//
// Owns: the open controllers and the driver's pad number of each. Used by: the sdl host.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/hosts/shared/gamepad.h"

namespace pc {

// SDL's game controller button for each of the driver's button inputs (the stick's four
// directions are its axes), one table for both ways.
struct PadButton {
    SDL_GameControllerButton button;
    PadInput input;
};
extern const PadButton kPadButtons[10];

class Gamepads {
  public:
    ~Gamepads();
    // Takes SDL's controller events; false for any other event.
    bool Handle(const SDL_Event& event);
    // Every held input let go (the window lost the focus).
    void Release();

  private:
    struct Slot {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        int x = 0, y = 0;  // the left stick
    };
    int SlotOf(SDL_JoystickID id) const;
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);

    Slot slots_[kPads];
};

}  // namespace pc
