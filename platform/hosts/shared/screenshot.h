// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures of the machine's screens: mode 13h's 320x200 pixels (or the text mode's picture)
// through the DAC as 8-bit RGB, and PNG files of them (F12 in the window, `shot` in the headless
// script).
//
// The files are written as the port's own files are (ownfiles.h): through a temporary.
//
// Owns: nothing. Used by: the sdl and headless hosts, the web and terminal hosts (the DAC
// levels).
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// 6-bit DAC levels as 8-bit ones, the full range reached: (c << 2) | (c >> 4).
inline uint8_t DacLevelTo8(uint8_t c) {
    return uint8_t((c << 2) | (c >> 4));
}

// The text screen as the display shows it at the machine's moment `micros`: the text
// memory with the cursor and blink of that moment, as kTextPixelsWide x kTextPixelsHigh DAC
// entries into `pixels`.
void DrawShownTextScreen(uint64_t micros, uint8_t* pixels);
// Writes what the display shows at the machine's moment `micros` through the DAC as a PNG
// file: mode 13h's 320x200 screen, or in text mode the text screen's 640x400 picture with
// the cursor and blink of that moment. False, with `error`, when it cannot be written.
bool WriteShownScreenPng(const std::string& path, uint64_t micros, std::string& error);

}  // namespace pc
