// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's maker, for the host table: a window on the desktop, the game's host and
// setup's where there is a display.
//
// Used by: platform/hosts/hosts.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/backend.h"

namespace pc {

// nullptr when SDL finds no display that shows anything; `why` then says so.
std::unique_ptr<Backend> MakeSdlBackend(Program program, std::string& why);

}  // namespace pc
