// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include "platform/machine/backend.h"
#include "platform/pc.h"

namespace pc {

// Takes the terminal out of line mode and echo, so that Read can pass typed bytes on as keystrokes
// until Leave restores the saved settings. A repeated Enter keeps the first saved copy.
bool TerminalInput::Enter() {
    if (!isatty(STDIN_FILENO)) return false;
    if (!raw_) {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return false;
        termios raw = saved_;
        raw.c_lflag &= ~(ICANON | ECHO);  // ISIG stays: Ctrl+C still signals
        // With both at 0, read returns at once, even with nothing typed.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        raw_ = true;
    }
    return true;
}

void TerminalInput::Leave() {
    if (!raw_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    raw_ = false;
}

bool TerminalInput::Wait(uint64_t micros) {
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    // Rounded up to whole milliseconds: 1 waits 1 ms instead of not at all.
    return poll(&in, 1, int((micros + 999) / 1000)) > 0;
}

void TerminalInput::Read() {
    if (!raw_) return;
    uint8_t bytes[32];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    // Nothing read, or an error (-1), skips the loop.
    for (ssize_t i = 0; i < n; ++i) {
        const uint8_t c = bytes[i] == '\n' ? kKeyEnter : bytes[i] == 127 ? kKeyBackspace : bytes[i];
        PushKeystroke(c, 0);
    }
}

}  // namespace pc
