// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line of the two programs. The DOS programs took no arguments; the port takes
// the few a player expects of a Linux program: --help and --version on both, and for the
// game how its window starts (--fullscreen, --window, --scale N). None of them changes what
// the programs do, only the host around them.
//
// The help and the version line name the program by the name it goes by (ProgramName in
// backend.h: kvra-setup when the launcher runs setup under that name, setup or kvra from
// the game folder).
//
// Owns: the choices read from the command line. Used by: Boot, through the host table;
// the sdl host.
#pragma once

#include <string>
#include <vector>

#include "platform/pc.h"

namespace pc {

// The largest --scale: a window of 320x240 times this.
constexpr int kMaxScale = 10;

struct CommandLine {
    int fullscreen = -1;  // 1 --fullscreen, 0 --window, -1 neither (the remembered choice)
    int scale = 0;        // --scale N, 0 when not given
};

// What the arguments ask for: Run, or a text to print and the exit code to end with
// (--help and --version: 0 on standard output; a bad argument: 2 on standard error).
struct ParsedCommandLine {
    enum Outcome { Run, Print, Fail } outcome = Run;
    CommandLine choices;
    std::string text;
};
// `name` is the name the program goes by (empty: its own, kvra or setup).
ParsedCommandLine ParseCommandLine(Program program, const std::vector<std::string>& arguments,
                                   const std::string& name = "");

// Parses the arguments; prints and ends the process itself for --help, --version and bad
// arguments (the host table's takeCommandLine).
void TakeCommandLine(Program program, int argc, char** argv);
// The choices of the last TakeCommandLine (none before it).
const CommandLine& CommandLineChoices();

}  // namespace pc
