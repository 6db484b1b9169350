// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's keys in text mode: there is no window then, so keys come from the terminal
// that the text is written to, read raw (no line editing, no echo; Ctrl+C still signals)
// while the program waits for one.
//
// Owns: the terminal's settings while it is read raw. Used by: the sdl host (host.cpp).
#pragma once

#include <termios.h>

#include <cstdint>

namespace pc {

class TerminalInput {
  public:
    ~TerminalInput() { Leave(); }
    // Reads the terminal raw; false when standard input is no terminal.
    bool Enter();
    // Gives the terminal its settings back.
    void Leave();
    // Sleeps up to `micros`, or until a byte arrives (then true).
    bool Wait(uint64_t micros);
    // The bytes that arrived, as keystrokes (LF as Enter, DEL as Backspace).
    void Read();

  private:
    bool raw_ = false;
    termios saved_ = {};
};

}  // namespace pc
