// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game pad driver: what a pad types into the keyboard buffer, as a joystick-to-keyboard
// driver did for DOS games that knew only the keyboard (pc.h: SetPadKeys, SetPadSpelling).
// The mapping from the pad's inputs to DOS key codes, the typematic repeat of the arrows and
// the spelling of the name entry live here once, for every host that has pads: the sdl
// host's game controllers, a web page's Gamepad API, the headless script's `pad`.
//
// Owns: the driver's state (the keys set for the face buttons, what is held, the repeating
// arrow, the letter being spelled). Used by: the backends, and pc.h's two calls.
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

// An input of a pad went down or up. A press that is already held changes nothing.
void PadDown(int pad, PadInput input);
void PadUp(int pad, PadInput input);
// The left stick's position (-32768 to 32767, up and left negative): a direction is held
// from half way out and let go again inside a quarter, so a stick resting near its edge
// does not chatter.
void PadStick(int pad, int x, int y);
// Everything of one pad let go (it was unplugged), or of every pad with -1 (the window lost
// the focus and will not see the releases).
void PadRelease(int pad);

// The typematic repeat of a held arrow: the first after 500 ms, then 10.9 a second, as the
// PC keyboard's default. The machine-clock time of the next one (~0 when none is held), and
// the call that types those due.
uint64_t PadNextRepeat();
void PadService();

// The power-on state: no keys for the face buttons, nothing held, no spelling.
void ResetPad();

}  // namespace pc
