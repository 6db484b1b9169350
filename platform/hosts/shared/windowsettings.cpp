// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window settings file:
//
//   # Kalvo Valley Reactor Alert: the game window as it last closed.
//   fullscreen no
//   size 960 720
//
// One setting a line; # starts a comment. Anything else is damage.
#include "platform/hosts/shared/windowsettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/machine/backend.h"
#include "platform/machine/ownfiles.h"

namespace pc {

namespace {

// Larger than any screen; a bigger number is damage, not a size.
constexpr int kLargestSide = 16384;
// A settings file is a few dozen bytes; a large one is not ours.
constexpr std::size_t kLargestFile = 4096;

void Warn(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), text.c_str());
}

}  // namespace

// The steps run in order: shrink to the room, then grow to the least size. The least wins, so the
// result can still be larger than a very small room. unitW and unitH are divisors and must not be
// zero.
WindowFit FitWindowSize(int width, int height, int unitW, int unitH, int roomW, int roomH,
                        int leastW, int leastH) {
    WindowFit fit = {width, height, false};
    if (roomW > 0 && roomH > 0 && (width > roomW || height > roomH)) {
        fit.shrunk = true;
        // For a 320x240 unit, a 1300x900 window in a 1000x800 room gets min(3, 3) = 3 units, so
        // 960x720.
        if (const int times = std::min(roomW / unitW, roomH / unitH); times >= 1) {
            fit.width = unitW * times, fit.height = unitH * times;
        } else {
            // Not one whole unit fits. A 300x200 room gives the width min(300, 200 * 320 / 240 =
            // 266) and from it the height 199; integer division rounds down, so neither side
            // passes the room.
            fit.width = std::min(roomW, roomH * unitW / unitH);
            fit.height = fit.width * unitH / unitW;
        }
    }
    fit.width = std::max(fit.width, leastW);
    fit.height = std::max(fit.height, leastH);
    return fit;
}

bool MakeFolders(const std::string& folder) {
    // The search starts at 1 to step over a leading slash, which would give an empty first part.
    // "/home/a/b" makes "/home", then "/home/a", then the whole path, when no slash is left.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // A folder that already exists is the usual case and no failure. After a real failure
        // errno still holds mkdir's reason, which SaveWindowSettings puts in its warning.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

std::string GameUserFolder(const char* xdgHome, const char* home, const char* underHome) {
    if (xdgHome && xdgHome[0] == '/') return std::string(xdgHome) + "/kvra";
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/kvra";
    return "";
}

std::string WindowSettingsPath() {
    const std::string folder =
        GameUserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
    return folder.empty() ? "" : folder + "/window.cfg";
}

bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& why) {
    // Filled apart from the caller's settings, so that a bad line further down leaves those
    // untouched; LoadWindowSettings relies on this for its defaults. A setting that is absent
    // keeps its default, and of a repeated one the last counts.
    WindowSettings parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string key, value, rest;
        // Blank and comment lines are passed over but still counted, so the number in `why`
        // matches the file.
        if (!(words >> key)) continue;
        bool good = false;
        if (key == "fullscreen" && words >> value && !(words >> rest)) {
            good = value == "yes" || value == "no";
            parsed.fullscreen = value == "yes";
        } else if (key == "size") {
            int width, height;
            // Words that are no numbers, or too large for an int, fail the stream, and the && then
            // stops before the range tests read width and height.
            good = words >> width >> height && !(words >> rest) && width >= kGraphicsWidth &&
                   height >= kGraphicsHeight && width <= kLargestSide && height <= kLargestSide;
            if (good) parsed.width = width, parsed.height = height;
        }
        if (!good) {
            why = "line " + std::to_string(number);
            return false;
        }
    }
    settings = parsed;
    return true;
}

std::string FormatWindowSettings(const WindowSettings& settings) {
    std::string text = "# Kalvo Valley Reactor Alert: the game window as it last closed.\n";
    text += std::string("fullscreen ") + (settings.fullscreen ? "yes" : "no") + "\n";
    // An unknown size is left out, since "size 0 0" would be refused as damage when read back.
    if (settings.width > 0 && settings.height > 0) {
        text +=
            "size " + std::to_string(settings.width) + " " + std::to_string(settings.height) + "\n";
    }
    return text;
}

WindowSettings LoadWindowSettings(const std::string& path) {
    WindowSettings settings;
    if (path.empty()) return settings;
    std::string text, error, why;
    const ReadResult read = ReadOwnFile(path, kLargestFile, text, error);
    // A result that is neither Refused nor Read passes through all three tests without a warning.
    if (read == ReadResult::Refused) {
        Warn("cannot read the window settings (" + error + "); using the defaults");
    } else if (read == ReadResult::Read && text.find('\0') != std::string::npos) {
        Warn("ignoring the damaged window settings " + path + " (not a settings file)");
    } else if (read == ReadResult::Read && !ParseWindowSettings(text, settings, why)) {
        Warn("ignoring the damaged window settings " + path + " (" + why + ")");
    }
    return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
    const std::size_t slash = path.rfind('/');
    // Also turns away the empty path WindowSettingsPath gives when there is no folder, without a
    // warning.
    if (slash == std::string::npos || slash == 0) return false;
    std::string error;
    if (!MakeFolders(path.substr(0, slash))) {
        error = path.substr(0, slash) + ": " + std::strerror(errno);
    } else {
        // The outcome is taken from `error`, which stays empty on success, so both kinds of
        // failure share the one warning below.
        WriteOwnFile(path, FormatWindowSettings(settings), error);
    }
    if (!error.empty()) Warn("cannot save the window settings (" + error + ")");
    return error.empty();
}

}  // namespace pc
