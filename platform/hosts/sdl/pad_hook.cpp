// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/pad_hook.h"

#include <algorithm>
#include <cstdio>

#include "platform/hosts/sdl/gamepads.h"
#include "platform/hosts/sdl/touch.h"
#include "platform/hosts/shared/gamepad.h"
#include "platform/machine/backend.h"
#include "platform/machine/ownfiles.h"
#include "platform/pc.h"

namespace pc {

namespace {

using script::Command;
using script::Op;

// A press lasts this long, and a `pad` command takes twice as long: begun at 1,000,000 it is
// released at 1,050,000, and the next command starts at 1,100,000.
constexpr uint64_t kHoldMicros = 50000;  // a press, and the gap after it

// The virtual controller's button or axis of a driver input; axis inputs as -1 or +1.
struct Control {
    int button = -1, axis = -1, direction = 0;
};

// Buttons are looked up in kPadButtons first; what is not there is a direction of the left stick.
// SDL's Y axis grows downward, so up is -1.
Control ControlOf(PadInput input) {
    for (const PadButton& b : kPadButtons) {
        if (b.input == input) return {b.button};
    }
    switch (input) {
        case PadInput::StickUp:
            return {-1, SDL_CONTROLLER_AXIS_LEFTY, -1};
        case PadInput::StickDown:
            return {-1, SDL_CONTROLLER_AXIS_LEFTY, 1};
        case PadInput::StickLeft:
            return {-1, SDL_CONTROLLER_AXIS_LEFTX, -1};
        default:
            return {-1, SDL_CONTROLLER_AXIS_LEFTX, 1};
    }
}

}  // namespace

PadHook::~PadHook() {
    Unplug();
}

// Checks every command before the pad is plugged in, so a script with a command this host does not
// take is refused whole rather than stopping halfway.
bool PadHook::Load(const char* path, std::string& error) {
    std::string text;
    if (!ReadNeededOwnFile(path, kScriptBound, text, error)) {
        error = "cannot read the pad script (" + error + ")";
        return false;
    }
    if (!script::Parse(text, commands_, error)) return false;
    for (const Command& c : commands_) {
        switch (c.op) {
            case Op::Wait:
            case Op::At:
            case Op::UntilDac:
            case Op::UntilPixel:
            case Op::Pad:
            case Op::RulesOff:
            case Op::Plug:
            case Op::Unplug:
            case Op::Close:
            case Op::Tap:
                break;
            // A rule is taken only when its action is a pad press or a tap; with another action it
            // falls through to the refusal.
            case Op::OnDac:
                if (c.pad || c.tap) break;
                [[fallthrough]];
            default:
                error = "line " + std::to_string(c.line) + ": not for a pad script: " + c.text;
                commands_.clear();
                return false;
        }
    }
    if (commands_.empty()) {
        error = std::string("the pad script ") + path + " is empty";
        return false;
    }
    // Plug needs SDL's joystick layer, so the host must have started the game controller subsystem
    // before it calls Load.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        error = std::string("no game controllers: ") + SDL_GetError();
        return false;
    }
    Plug();
    // Time 0 is already past, so NextEventAt makes the script due at once.
    next_ = 0;
    return true;
}

// Does nothing while a pad is plugged in. On failure joystick_ stays null and Set ignores its
// inputs, but the script still runs on.
void PadHook::Plug() {
    if (device_ >= 0) return;
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "KVRA test pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    if (device_ < 0) {
        std::fprintf(stderr, "pad script: cannot plug in the pad: %s\n", SDL_GetError());
        return;
    }
    // Opened here too, to work its buttons; the host opens it as a game controller.
    joystick_ = SDL_JoystickOpen(device_);
}

void PadHook::Unplug() {
    if (device_ < 0) return;
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    // An entry left here would make Press take the input as still held on a pad plugged in later.
    releases_.clear();
}

// Down pushes an axis to its full deflection, 32767 or -32767; up returns it to the centre, 0.
void PadHook::Set(uint8_t input, bool down) {
    if (!joystick_) return;
    const Control control = ControlOf(PadInput(input));
    if (control.button >= 0) {
        SDL_JoystickSetVirtualButton(joystick_, control.button, down ? 1 : 0);
    } else {
        SDL_JoystickSetVirtualAxis(joystick_, control.axis,
                                   int16_t(down ? control.direction * 32767 : 0));
    }
}

// Only notes when the release is due; Run carries it out. A second press of a held input is
// dropped and does not lengthen the first: pressed at 0 and again at 30,000, it is still released
// at 50,000.
void PadHook::Press(uint8_t input, uint64_t now) {
    for (const Release& r : releases_) {
        if (r.input == input) return;  // still held from the last press
    }
    Set(input, true);
    releases_.push_back({input, now + kHoldMicros});
    // DacChanged can press between two calls of Run, so the wake time is brought forward here too.
    next_ = std::min(next_, now + kHoldMicros);
}

void PadHook::DacChanged(uint8_t index, uint64_t now) {
    if (Exiting()) return;
    for (const Command& rule : rules_) {
        if (!script::Fires(rule, index)) continue;
        if (rule.tap) {
            PushFingerTap(window_, rule.x, rule.y);
        } else {
            Press(rule.input, now);
        }
    }
}

// Lets go of the presses that are due, then works through commands in this one call until one has
// to wait. next_ is worked out afresh each time; it stays at its largest value when nothing is
// left to do.
void PadHook::Run(uint64_t now) {
    next_ = ~uint64_t(0);
    if (Exiting()) return;
    // Releases come before commands, so that an `unplug` finds the list empty and a new press of
    // the same input is not dropped.
    for (auto r = releases_.begin(); r != releases_.end();) {
        if (now >= r->at) {
            Set(r->input, false);
            r = releases_.erase(r);
        } else {
            next_ = std::min(next_, r->at);
            ++r;
        }
    }
    while (cursor_ < commands_.size()) {
        const Command& c = commands_[cursor_];
        if (!started_) {
            started_ = true;
            // Fixed once, when the command begins, so later calls do not push the end back. `at`
            // is an absolute time, the rest count from now: `wait 20` ends at now + 20,000.
            until_ = c.op == Op::At    ? c.micros
                     : c.op == Op::Pad ? now + 2 * kHoldMicros
                                       : now + c.ms * 1000;
            if (c.op == Op::Pad) Press(c.input, now);
        }
        bool done = now >= until_;
        if (c.op == Op::UntilDac || c.op == Op::UntilPixel) {
            // The condition is looked at before the time limit, so one that comes true just at the
            // limit still passes.
            done = script::Holds(c);
            if (!done && now >= until_) {
                std::fprintf(stderr, "pad script: until timed out: %s\n", c.text.c_str());
                RequestExit(kHeadlessUntilTimedOut);
                // Moves past the last command, so no later call runs the rest of the script.
                cursor_ = commands_.size();
                return;
            }
        } else if (c.op == Op::OnDac) {
            rules_.push_back(c);
            done = true;
        } else if (c.op == Op::RulesOff) {
            rules_.clear();
            done = true;
        } else if (c.op == Op::Plug) {
            Plug();
            done = true;
        } else if (c.op == Op::Unplug) {
            // Not while a press is held: that press still reaches the program.
            done = releases_.empty();
            if (done) Unplug();
        } else if (c.op == Op::Tap) {
            PushFingerTap(window_, c.x, c.y);
            done = true;
        } else if (c.op == Op::Close) {
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            done = true;
        }
        if (!done) {
            // Untils look again at the next call; waits wake the host at their end.
            const bool looks = c.op == Op::UntilDac || c.op == Op::UntilPixel || c.op == Op::Unplug;
            next_ = std::min(next_, looks ? now + 1000 : until_);
            return;
        }
        ++cursor_;
        // The next command sets its own end, from the same `now` if it starts in this call.
        started_ = false;
    }
}

}  // namespace pc
