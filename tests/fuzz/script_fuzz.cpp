// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless input script's parser on any text: a script is taken whole, its commands in
// the order of their lines, or refused with the line that is wrong; and a key's name alone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/script.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::script::Command> commands;
    std::string error;
    if (!pc::script::Parse(text, commands, error)) {
        fuzz::Require(error.rfind("line ", 0) == 0, "a refused script names its line");
        return 0;
    }
    int line = 0;
    for (const pc::script::Command& c : commands) {
        fuzz::Require(c.line > 0 && c.line >= line, "commands keep the order of their lines");
        line = c.line;
    }
    uint8_t character = 0, scan = 0;
    pc::script::ParseKey(text, character, scan);
    return 0;
}
