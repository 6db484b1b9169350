// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line: options, help and version texts.
#include "platform/hosts/shared/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine/backend.h"
#include "platform/version.h"

namespace pc {

namespace {

// Turns a program's arguments into start choices, or into a text to print before the program ends.
// ParseCommandLine only works out a result: it prints nothing and leaves the process running.
// TakeCommandLine acts on that result, either storing the choices in this variable or writing the
// text and exiting. CommandLineChoices hands out the stored value, so before TakeCommandLine has
// run it shows only the defaults.
CommandLine choices;

// The usage line comes first, with the name the program goes by.
const char kGameHelp[] =
    " [OPTION]...\n"
    "Kalvo Valley Reactor Alert, a memory arcade game: four lamps flash the reactor's alarm\n"
    "signals faster and faster, and you repeat them on four keys. The game is in Finnish.\n"
    "\n"
    "Keys:\n"
    "  arrows, Enter  choose in the main menu\n"
    "  A S D F        the red, green, blue and yellow lamps (NÄPPÄIMET chooses others)\n"
    "  Alt+Enter      full screen or window\n"
    "  F12            save a screenshot in the game folder\n"
    "\n"
    "Options:\n"
    "  --fullscreen   start in full screen\n"
    "  --window       start in a window\n"
    "  --scale N      a window of N times 320x240 (1 to 10)\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "The game reads its data files, SOUNDS.CFG (written by the setup program), KVRA.HI and\n"
    "KEYS in the current folder. The window's size and full screen are remembered in\n"
    "$XDG_CONFIG_HOME/kvra/window.cfg (~/.config/kvra/window.cfg).\n"
    "\n"
    "Environment:\n"
    "  KVRA_HOST      sdl (a window, the default) or headless (no window, for tests)\n"
    "  KVRA_CARDS     the installed sound cards, for example sb16 or gus,sb16\n"
    "  BLASTER, ULTRASND  the installed sound cards, as DOS set them\n"
    "  KVRA_EMS=0     a machine without expanded memory\n";

// Begins with a blank, since the parser puts "Usage: " and the name straight before it. The window
// options are missing here because the parser takes them for the game alone.
const char kSetupHelp[] =
    " [OPTION]...\n"
    "The sound setup of Kalvo Valley Reactor Alert: choose the sound card the game plays\n"
    "through, its port, IRQ, DMA channel, mixing rate and output mode. Every card plays\n"
    "through this computer's speakers; No Sound plays nothing. The choice is written to\n"
    "SOUNDS.CFG in the current folder; a cancelled setup leaves that file as it was.\n"
    "\n"
    "Keys:\n"
    "  arrows         select\n"
    "  Enter          confirm\n"
    "  Esc            cancel (closing the window does the same)\n"
    "  Alt+Enter      full screen or window\n"
    "\n"
    "Options:\n"
    "  --help         show this help and end\n"
    "  --version      show the version and end\n"
    "\n"
    "Environment:\n"
    "  KVRA_HOST      sdl (a window), terminal (this terminal, 80x25) or headless (tests);\n"
    "                 without it, a window where there is a display, else the terminal\n"
    "  KVRA_CARDS     the installed sound cards, for example sb16 or gus,sb16\n"
    "  BLASTER, ULTRASND  the installed sound cards, as DOS set them\n";

// The text carries its own newline, as fputs adds none. The parsed choices so far are dropped,
// because the result starts afresh.
ParsedCommandLine Failed(const std::string& name, const std::string& why) {
    ParsedCommandLine parsed;
    parsed.outcome = ParsedCommandLine::Fail;
    parsed.text = name + ": " + why + "; " + name + " --help lists the options\n";
    return parsed;
}

// A whole number from 1 to kMaxScale, or 0.
int ScaleValue(const std::string& text) {
    // Two characters at most keep the value below 100, so the sum cannot overflow; "07" passes as
    // 7, "007" does not.
    if (text.empty() || text.size() > 2) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        // For "10" the value goes 0, 1, 10.
        value = value * 10 + (c - '0');
    }
    // Out of range gives the same 0 as text that is no number, so the caller needs one test.
    return value >= 1 && value <= kMaxScale ? value : 0;
}

}  // namespace

// Arguments are taken from left to right, and the first help, version or error ends the parse:
// "--help --bogus" prints the help, "--bogus --help" fails. Of repeated or opposite options the
// last one wins.
ParsedCommandLine ParseCommandLine(Program program, const std::vector<std::string>& arguments,
                                   const std::string& goesBy) {
    const bool game = program == Program::Game;
    const std::string name = goesBy.empty() ? OwnName(program) : goesBy;
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            parsed.outcome = ParsedCommandLine::Print;
            parsed.text = "Usage: " + name + (game ? kGameHelp : kSetupHelp);
            return parsed;
        }
        if (argument == "--version") {
            parsed.outcome = ParsedCommandLine::Print;
            // The neighbouring pieces are joined by the compiler, so both macros must be string
            // literals.
            parsed.text =
                name + " (Kalvo Valley Reactor Alert) " KVRA_VERSION "\n" KVRA_LICENCE_LINES;
            return parsed;
        }
        if (game && argument == "--fullscreen") {
            parsed.choices.fullscreen = 1;
        } else if (game && argument == "--window") {
            parsed.choices.fullscreen = 0;
        } else if (game && (argument == "--scale" || argument.rfind("--scale=", 0) == 0)) {
            std::string value;
            if (argument == "--scale") {
                if (i + 1 == arguments.size()) return Failed(name, "--scale needs a number");
                // The value is used up here, so the loop does not meet it again; "--scale
                // --window" therefore fails with "--window" as a bad number.
                value = arguments[++i];
            } else {
                // Skips the 8 characters of "--scale=". With nothing after the sign the value is
                // empty, which ScaleValue refuses.
                value = argument.substr(8);
            }
            parsed.choices.scale = ScaleValue(value);
            if (parsed.choices.scale == 0) {
                return Failed(name, "--scale takes a whole number from 1 to " +
                                        std::to_string(kMaxScale) + ", not '" + value + "'");
            }
        } else if (argument.rfind("-", 0) == 0) {
            // The setup program's "--scale" or "--window" ends here too, as does a lone "-".
            return Failed(name, "unknown option '" + argument + "'");
        } else {
            return Failed(name, "unexpected argument '" + argument + "'");
        }
    }
    return parsed;
}

// Returns only if the program is to run. Otherwise it exits with 0 after help or version, 2 for a
// bad command line and 1 if the text could not be written; std::exit does not destroy the callers'
// local objects.
void TakeCommandLine(Program program, int argc, char** argv) {
    choices = {};
    // Also keeps the range below valid when argc is 0, where argv + 1 would lie past its end.
    if (argc < 2 || !argv) return;
    const ParsedCommandLine parsed =
        ParseCommandLine(program, std::vector<std::string>(argv + 1, argv + argc), ProgramName());
    if (parsed.outcome == ParsedCommandLine::Run) {
        choices = parsed.choices;
        return;
    }
    const bool failed = parsed.outcome == ParsedCommandLine::Fail;
    // Standard output may only buffer the text here, so a write error can first show at the flush.
    std::fputs(parsed.text.c_str(), failed ? stderr : stdout);
    // The help or the version that does not reach its reader (a full disk, a closed pipe)
    // is a failure, said where it can be, as other programs of the system say it.
    if (!failed && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", OwnName(program),
                     std::strerror(errno));
        std::exit(1);
    }
    std::exit(failed ? 2 : 0);
}

// The reference is to the one stored object, so a later TakeCommandLine changes what its holder
// sees.
const CommandLine& CommandLineChoices() {
    return choices;
}

}  // namespace pc
