// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's keyboard: SDL's key events and text input as DOS keystrokes in the BIOS
// buffer. Keys that type text arrive as text, in the host's layout with Shift and Caps Lock,
// and carry the scan code of their place on the PC keyboard; keys that type nothing (arrows,
// F keys, Enter, Esc ...) and Ctrl or Alt with a key are made into their DOS codes here.
//
// Owns: the state of Alt and Ctrl and the scan code of the last key down.
// Used by: the sdl host (host.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

class Keyboard {
  public:
    // What the host does with a key that is no keystroke.
    enum class Action { None, ToggleFullScreen, Screenshot, Break };

    // A key went down: its keystroke into the buffer, or the host's action.
    Action KeyDown(const SDL_KeyboardEvent& event);
    void KeyUp(const SDL_KeyboardEvent& event);
    void TextInput(const char* utf8);
    // The window lost the focus: keys held then never see their release.
    void Release();

  private:
    void ModifiersFrom(const SDL_Keysym& key);

    bool altHeld_ = false, ctrlHeld_ = false;
    uint8_t lastScan_ = 0;
};

}  // namespace pc
