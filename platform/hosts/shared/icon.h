// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's icon: the control panel's four lamps, red, green, blue and yellow, on a steel
// plate, the red one lit. Drawn at any size, so the windows and the installed icons (which
// the data generator writes at the desktop's usual sizes) are one picture.
//
// Owns nothing. Used by: the sdl host (the windows' icon, as a table made at build time),
// the data generator (also the page's app icons).
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// The icon, `size` x `size` pixels, as 8-bit red, green, blue, alpha, top row first. The
// maskable form (an app icon that the system cuts to its own shape) fills the whole square
// with a dark plate and keeps the panel inside the middle circle of 80 % that every such
// shape leaves whole.
std::vector<uint8_t> DrawIcon(int size, bool maskable = false);

// The windows' icon, DrawIcon(kWindowIconSize) made at build time
// (platform/hosts/shared/icontable), which the sdl host links.
constexpr int kWindowIconSize = 64;
extern const uint8_t kWindowIcon[kWindowIconSize * kWindowIconSize * 4];

}  // namespace pc
