// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host's drawing: the machine's 80x25 text screen in the terminal's alternate
// screen, with ANSI colours (or the DAC's own colours where the terminal takes 24-bit
// colour) and the code page 437 characters as their Unicode forms, from the text memory,
// the text colours of the DAC and the BIOS cursor, whenever something changed. The
// alternate screen is entered when the program first draws into a cleared text screen and
// left again at the next mode set, so that what the program then writes to the console
// (its final lines, an error report) stays on the terminal's own screen.
//
// Owns: what it last drew and the terminal's size before it asked for room. Used by: the
// terminal host.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace pc::terminal {

class Screen {
  public:
    Screen();
    // A terminal smaller than the text screen is first asked to grow, with the xterm
    // window-size request that many terminals follow; only if it stays small does the
    // screen say how big it must be. At the end it gets its own size back.
    void AskForRoom();
    void GiveBackRoom();
    // Draws the text screen when it changed (or the terminal was resized, or continued
    // after a stop), in video mode `mode`.
    void Refresh(uint8_t mode);
    // The mode set cleared the screen: the picture leaves the terminal.
    void ModeChanged();
    uint64_t Frames() const { return frames_; }

  private:
    void Enter();
    bool DacDiffers() const;
    void AppendColour(std::string& out, uint8_t attribute) const;
    void Draw(const uint8_t* text, uint8_t column, uint8_t row);

    bool trueColour_ = false;
    bool drawn_ = false;
    uint8_t shown_[kTextMemorySize] = {};
    uint8_t shownDac_[768] = {};
    uint8_t cursorColumn_ = 0, cursorRow_ = 0;
    int width_ = 0, height_ = 0;
    int grewFromWidth_ = 0, grewFromHeight_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace pc::terminal
