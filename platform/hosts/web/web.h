// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The web host's maker, for the host table of the browser build, which has no other host.
//
// Used by: platform/hosts/hosts.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/backend.h"

namespace pc {

// Never nullptr: the page is always there.
std::unique_ptr<Backend> MakeWebBackend(Program program, std::string& why);

}  // namespace pc
