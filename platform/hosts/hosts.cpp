// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The host table: every host of the build, its name and its maker, in the order Boot tries
// them, as a source port lists the sound modules compiled into it. The build compiles this
// file once for each set of hosts a program links (KVRA_HOST_SDL, KVRA_HOST_TERMINAL,
// KVRA_HOST_HEADLESS, KVRA_HOST_WEB): the two programs and the benchmarks have the sdl,
// terminal and headless hosts; the unit tests, the generator and the fuzz targets the
// headless host alone; the browser build the web host alone.
//
// Owns: kHostTable. Used by: Boot.
#include <iterator>

#include "platform/hosts/shared/options.h"
#include "platform/machine/backend.h"
#include "platform/pc.h"
#ifdef KVRA_HOST_SDL
#include "platform/hosts/sdl/sdl.h"
#endif
#ifdef KVRA_HOST_TERMINAL
#include "platform/hosts/terminal/terminal.h"
#endif
#ifdef KVRA_HOST_HEADLESS
#include "platform/hosts/headless/headless.h"
#endif
#ifdef KVRA_HOST_WEB
#include "platform/hosts/web/web.h"
#endif

namespace pc {

namespace {

const Host kHosts[] = {
#ifdef KVRA_HOST_SDL
    // A window on the desktop: the game's host, and setup's where there is a display.
    {"sdl",
     &MakeSdlBackend,
     1,
     {true, true},
     "a display for the setup window",
     "a desktop session",
     false},
#endif
#ifdef KVRA_HOST_TERMINAL
    // Setup's text screen in the terminal it was started from, where there is no display.
    {"terminal",
     &MakeTerminalBackend,
     1,
     {false, true},
     "a terminal to show it in",
     "a terminal",
     false},
#endif
#ifdef KVRA_HOST_HEADLESS
    // The tests' host, only when KVRA_HOST names it.
    {"headless", &MakeHeadlessBackend, kHeadlessRefused, {false, false}, nullptr, nullptr, true},
#endif
#ifdef KVRA_HOST_WEB
    // The browser page, the only host of its build.
    {"web", &MakeWebBackend, 1, {true, true}, "a browser page", "a browser", false},
#endif
};

}  // namespace

const HostTable kHostTable = {kHosts, int(std::size(kHosts)), &TakeCommandLine};

}  // namespace pc
