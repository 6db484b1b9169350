// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window settings reader on any file: a file is taken whole or refused with the line that
// is wrong; what it gives is a size the window can have, and written again it reads back as
// the same settings.
#include <string>

#include "platform/hosts/shared/windowsettings.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pc::WindowSettings settings;
    std::string why;
    if (!pc::ParseWindowSettings(text, settings, why)) {
        fuzz::Require(why.rfind("line ", 0) == 0, "a refused file names its line");
        fuzz::Require(settings.width == 0 && settings.height == 0 && !settings.fullscreen,
                      "a refused file changes no setting");
        return 0;
    }
    fuzz::Require((settings.width == 0) == (settings.height == 0), "a size has both sides");
    fuzz::Require(settings.width == 0 || (settings.width >= 320 && settings.width <= 16384 &&
                                          settings.height >= 200 && settings.height <= 16384),
                  "a size the window can have");
    pc::WindowSettings again;
    fuzz::Require(pc::ParseWindowSettings(pc::FormatWindowSettings(settings), again, why),
                  "the settings as written read back");
    fuzz::Require(again.fullscreen == settings.fullscreen && again.width == settings.width &&
                      again.height == settings.height,
                  "the settings as written read back the same");
    return 0;
}
