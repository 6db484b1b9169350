// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless host's maker, for the host table: no window, no audio device, a virtual
// clock, input from KVRA_KEYS.
//
// Used by: platform/hosts/hosts.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/backend.h"

namespace pc {

// nullptr when the input script or a variable of the contract cannot be used (said on
// standard error first); `why` then says that the host cannot start.
std::unique_ptr<Backend> MakeHeadlessBackend(Program program, std::string& why);

}  // namespace pc
