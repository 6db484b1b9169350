// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game pad driver: what a pad types into the keyboard buffer, as a joystick-to-keyboard
// driver did for DOS games that knew only the keyboard, by what the program set
// (platform/machine/pad.h). The mapping from the pad's inputs to DOS key codes, the
// typematic repeat of the arrows and the spelling of the name entry live here once, for
// every host that has pads: the sdl host's game controllers, a web page's Gamepad API, the
// headless script's `pad`.
//
// Owns: the driver's state (what is held, the repeating arrow, the letter being spelled).
// Used by: the hosts with pads, each of which puts it in its power-on state when it is
// made.
#pragma once

#include <cstdint>

#include "platform/machine/pad.h"

namespace pc {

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

// The power-on state: nothing held, no letter being spelled.
void ResetPad();

}  // namespace pc
