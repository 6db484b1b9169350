// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The message program: shows one message window, for the installed launcher, whose own
// messages (a missing file, no sound card chosen) and whose offer of the sound setup must
// reach a user who started the game from the desktop and has no terminal.
//
//   message TITLE TEXT [BUTTON...]
//
// The buttons stand in a row (one "OK" when none is given); Esc and the window's close
// answer the first, Enter the last. The exit status is the button chosen, counted from 0;
// 2 for wrong arguments and 125 when no window can be shown (no display).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/sdl/message_box.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: message TITLE TEXT [BUTTON...]\n");
        return 2;
    }
    std::vector<std::string> buttons(argv + 3, argv + argc);
    if (buttons.empty()) buttons.push_back("OK");
    if (buttons.size() > 8) {
        std::fprintf(stderr, "message: at most 8 buttons\n");
        return 2;
    }
    // The launcher tells "no window" from a button by this status.
    constexpr int kNoWindow = 125;
    const int chosen = pc::ShowMessageBox(nullptr, argv[1], argv[2], buttons);
    return chosen < 0 ? kNoWindow : chosen;
}
