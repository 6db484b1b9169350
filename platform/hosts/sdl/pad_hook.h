// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Test hook of the sdl host: KVRA_PAD_SCRIPT=FILE plugs in one of SDL's virtual game
// controllers and works it by a script, so that a test can play the window with "button
// presses" that travel SDL's whole way (device, events, hot-plug). The script is in the
// headless host's language, of which it takes `wait`, `at`, `until-dac`, `until-pixel`,
// `pad INPUT` (a press of about 50 ms), `on-dac I R G B pad INPUT`, `rules-off`, `plug`,
// `unplug` (the pad is plugged in at the start), `close` (the window's close button), and
// a finger's taps on the picture, `tap X Y` and `on-dac I R G B tap X Y` (as SDL's touch
// events, at place X Y of the screen's grid).
// Times are the machine clock's. An until that runs out of time ends the run with 126.
//
// Owns: the virtual controller and the script's place. Used by: the sdl host.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/sdl/window.h"
#include "platform/machine/script.h"

namespace pc {

class PadHook {
  public:
    explicit PadHook(const Window& window) : window_(window) {}
    ~PadHook();
    // Reads the script; false with the reason when it cannot be used.
    bool Load(const char* path, std::string& error);
    bool Active() const { return !commands_.empty(); }
    // Works through the script up to `now` (called before the host takes its events).
    void Run(uint64_t now);
    // DAC entry `index` changed: the standing rules press their inputs.
    void DacChanged(uint8_t index, uint64_t now);
    // When the script next has something to do.
    uint64_t NextEventAt() const { return next_; }

  private:
    void Plug();
    void Unplug();
    void Set(uint8_t input, bool down);
    void Press(uint8_t input, uint64_t now);

    const Window& window_;  // where the taps go
    std::vector<script::Command> commands_;
    std::vector<script::Command> rules_;
    std::size_t cursor_ = 0;
    bool started_ = false;  // the command at the cursor has begun
    uint64_t until_ = 0;    // its end, or the time it may take at most
    uint64_t next_ = ~uint64_t(0);
    int device_ = -1;  // the virtual joystick's device index while plugged
    SDL_Joystick* joystick_ = nullptr;
    struct Release {
        uint8_t input;
        uint64_t at;
    };
    std::vector<Release> releases_;
};

}  // namespace pc
