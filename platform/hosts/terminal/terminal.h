// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host's maker, for the host table: setup's text screen in the terminal it
// was started from, where there is no display.
//
// Used by: platform/hosts/hosts.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/backend.h"

namespace pc {

// nullptr when standard input and output are no terminal; `why` then says so.
std::unique_ptr<Backend> MakeTerminalBackend(Program program, std::string& why);

}  // namespace pc
