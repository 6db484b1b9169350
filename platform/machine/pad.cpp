// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/machine/pad.h"

#include <strings.h>

#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

// Holds what the program set a pad to type in one shared record, which the setters change in place
// and a reset replaces whole, and turns input names into PadInput values.
constexpr int kInputs = int(PadInput::Count);
// Indexed by PadInput's value, so the order must follow the enum's.
constexpr const char* kNames[kInputs] = {
    "A",    "B",    "X",     "Y",       "Back",      "Start",     "Up",
    "Down", "Left", "Right", "StickUp", "StickDown", "StickLeft", "StickRight",
};

PadSettings settings = {};

}  // namespace

bool PadInputFromName(std::string_view name, PadInput& input) {
    for (int i = 0; i < kInputs; ++i) {
        // Without the length test a prefix would match: "Sta" would give Start, and an empty name
        // A.
        if (name.size() == std::string_view(kNames[i]).size() &&
            strncasecmp(name.data(), kNames[i], name.size()) == 0) {
            input = PadInput(i);
            return true;
        }
    }
    return false;
}

const PadSettings& CurrentPadSettings() {
    return settings;
}

void ResetPadSettings() {
    settings = PadSettings{};
}

void SetPadKeys(const uint8_t characters[4]) {
    for (int i = 0; i < 4; ++i) settings.faceKeys[i] = characters[i];
}

void SetPadSpelling(bool on) {
    settings.spelling = on;
    // Counts every call, even one that leaves `on` unchanged.
    ++settings.spellingSet;
}

}  // namespace pc
