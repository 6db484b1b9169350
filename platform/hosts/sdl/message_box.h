// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SDL's message window, for what the programs must tell a user who has no terminal: their
// fatal messages (shown by the sdl host) and the installed launcher's (through the message
// program, platform/hosts/sdl/message).
//
// Owns nothing. Used by: the sdl host, the message program.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace pc {

// Shows the window over `parent` (or on its own when that is null) with the title, the text
// (UTF-8 lines) and the buttons in a row: Esc and the window's close answer the first,
// Enter the last. Returns the button chosen, counted from 0; -1 when no window can be shown
// (no display), or when there are no buttons.
int ShowMessageBox(SDL_Window* parent, const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons);

}  // namespace pc
