// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line of the two programs. The DOS programs took no arguments; the port takes
// the few a player expects of a Linux program: --help and --version on both, and for the
// game how its window starts (--fullscreen, --window, --scale N). None of them changes what
// the programs do, only the host around them.
//
// Each program goes by the name of the command that started it (argv[0] without its folder:
// kvra-setup when the launcher runs setup under that name, setup or kvra from the game
// folder), in its help, its version line and its messages, so that what it tells the user
// to run is what the user can type.
//
// Owns: the choices read from the command line and the program's name. Used by: pc::Boot,
// the sdl host, the window settings.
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

// The program's own name, and the name it goes by: argv[0]'s last part as TakeCommandLine
// found it (its own name before, or when argv[0] is empty).
const char* OwnName(Program program);
std::string CommandName(const char* argv0, Program program);
const std::string& ProgramName();

// Takes the program's name from argv[0], then parses the arguments; prints and ends the
// process itself for --help, --version and bad arguments.
void TakeCommandLine(Program program, int argc, char** argv);
// The choices of the last TakeCommandLine (none before it).
const CommandLine& CommandLineChoices();

}  // namespace pc
