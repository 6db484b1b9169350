// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/message_box.h"

#include "platform/hosts/shared/quiet.h"

namespace pc {

int ShowMessageBox(SDL_Window* parent, const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons) {
    if (buttons.empty()) return -1;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        data[i].flags = 0;
        if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        if (i + 1 == buttons.size()) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        data[i].buttonid = int(i);
        data[i].text = buttons[i].c_str();
    }
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int chosen = -1;
    bool shown;
    {
        // The display libraries' own lines when there is no display stay unsaid: the caller
        // has written the message on the console already.
        QuietStderr quiet;
        shown = SDL_ShowMessageBox(&box, &chosen) == 0;
    }
    // Closing the window without a button counts as the first, as Esc does.
    if (!shown) return -1;
    return chosen >= 0 && chosen < int(buttons.size()) ? chosen : 0;
}

}  // namespace pc
