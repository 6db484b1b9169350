// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game window's remembered choices: full screen or not, and the window's size, as the
// window last closed. A small text file in the user's XDG config folder, written atomically;
// a damaged or unreadable one is ignored with one line of warning, and the next close
// writes a good one over it. And how a window's size is fitted to the screen it opens on.
//
// Owns: the file format, the fitting rule. Used by: the sdl host.
#pragma once

#include <string>

namespace pc {

struct WindowSettings {
    bool fullscreen = false;
    int width = 0, height = 0;  // the window's size when not in full screen; 0 0: not known
};

// The size a window opens at, fitted to the room it has: the screen's usable area (the
// desktop less its panels) less the window manager's frame around the window. A size that
// is larger in either direction shrinks to the largest whole multiple of the picture's 4:3
// unit (320x240 for the game) that fits, or where not even one does, to the largest 4:3
// size that fits; a size below the window's least grows to that. A room of 0 x 0 (not
// known) takes any size.
struct WindowFit {
    int width, height;
    bool shrunk;  // it was larger than the room
};
WindowFit FitWindowSize(int width, int height, int unitW, int unitH, int roomW, int roomH,
                        int leastW, int leastH);

// $XDG_CONFIG_HOME/kvra/window.cfg, or ~/.config/kvra/window.cfg; empty when neither
// XDG_CONFIG_HOME nor HOME says where that is.
std::string WindowSettingsPath();

// The settings in the file's text; false (and `why`) when it is damaged.
bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& why);
std::string FormatWindowSettings(const WindowSettings& settings);

// Makes the folder and its parents, as mkdir -p does (also for the sdl host's compose cache).
bool MakeFolders(const std::string& folder);
// The game's folder in one of the user's XDG base folders: `xdgHome`/kvra (the value of its
// XDG_..._HOME variable, ignored unless an absolute path, as the XDG rules say), else
// `home`/`underHome`/kvra; empty when neither says where that is (either may be null).
std::string GameUserFolder(const char* xdgHome, const char* home, const char* underHome);

// Reads the file: a missing file gives the defaults; a damaged or unreadable one gives the
// defaults and writes one warning line to standard error.
WindowSettings LoadWindowSettings(const std::string& path);
// Writes the file (making its folder), atomically: a temporary file in the same folder,
// flushed, renamed over the old one. False, with one warning line, when it cannot.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace pc
