// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// A game pad as the machine knows it: its inputs, by the names the input script gives
// them, and what the program set the pad to type (pc.h: SetPadKeys, SetPadSpelling). What a
// press types is the pad driver's (platform/hosts/shared/gamepad.h), which every host with
// pads feeds.
//
// Owns: the program's settings for the pad. Used by: the script language, the pad driver,
// the hosts that map their pads' buttons to the inputs.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// A pad's inputs as the common layout names them: the face buttons A (bottom), B (right),
// X (left), Y (top), Back and Start, the d-pad, and the left stick's four directions.
enum class PadInput : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    Up,
    Down,
    Left,
    Right,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    Count
};
// By the names above (any case); false for no input.
bool PadInputFromName(std::string_view name, PadInput& input);

// Pads are told apart by a small number, 0 to kPads - 1 (the host's own order).
constexpr int kPads = 8;

// What the program set: the characters the four face buttons type, in the order of the
// lamp colours they carry (red, green, blue, yellow; 0 types nothing), whether the pad
// spells, and how many times since Boot the program set the spelling (each setting starts
// the spelling of a new letter).
struct PadSettings {
    uint8_t faceKeys[4];
    bool spelling;
    uint64_t spellingSet;
};
const PadSettings& CurrentPadSettings();

}  // namespace pc
