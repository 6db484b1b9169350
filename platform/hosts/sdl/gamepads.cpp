// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/gamepads.h"

#include "platform/pc.h"

namespace pc {

// Turns SDL's controller events into calls on the pad driver, with the index in slots_ serving as
// the driver's pad number. Handle passes plug events to Open and Close, which fill and empty the
// slots, and finds the slot of a button or stick event by SDL's instance id. Events of a
// controller that has no slot are taken without effect.
const PadButton kPadButtons[10] = {
    {SDL_CONTROLLER_BUTTON_A, PadInput::A},
    {SDL_CONTROLLER_BUTTON_B, PadInput::B},
    {SDL_CONTROLLER_BUTTON_X, PadInput::X},
    {SDL_CONTROLLER_BUTTON_Y, PadInput::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadInput::Back},
    {SDL_CONTROLLER_BUTTON_START, PadInput::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadInput::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadInput::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadInput::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadInput::Right},
};

namespace {

// On false `input` is left unset, so the caller must test the result before using it.
bool InputOf(uint8_t button, PadInput& input) {
    for (const PadButton& b : kPadButtons) {
        if (b.button == button) {
            input = b.input;
            return true;
        }
    }
    return false;
}

}  // namespace

Gamepads::~Gamepads() {
    for (Slot& slot : slots_) {
        if (slot.controller) SDL_GameControllerClose(slot.controller);
    }
}

int Gamepads::SlotOf(SDL_JoystickID id) const {
    for (int i = 0; i < kPads; ++i) {
        // The controller is tested too, so an empty slot, whose id is -1, cannot match.
        if (slots_[i].controller && slots_[i].id == id) return i;
    }
    return -1;
}

void Gamepads::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index serves only for opening; later events name the pad by its instance id, so
    // that is what the slot keeps.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (SlotOf(id) >= 0) {
        SDL_GameControllerClose(controller);  // opened already (SDL counts the opens)
        return;
    }
    for (Slot& slot : slots_) {
        if (!slot.controller) {
            slot = Slot{controller, id};
            Trace("pad plugged");
            return;
        }
    }
    SDL_GameControllerClose(controller);  // more pads than the driver counts
}

void Gamepads::Close(SDL_JoystickID id) {
    const int pad = SlotOf(id);
    if (pad < 0) return;
    // Held inputs are let go while the slot still stands, so none depends on a button-up event
    // from a pad that has gone.
    PadRelease(pad);
    SDL_GameControllerClose(slots_[pad].controller);
    slots_[pad] = Slot{};
    Trace("pad unplugged");
}

bool Gamepads::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the removal event below it is an instance id.
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int pad = SlotOf(event.cbutton.which);
            PadInput input;
            if (pad < 0 || !InputOf(event.cbutton.button, input)) return true;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                PadDown(pad, input);
            } else {
                PadUp(pad, input);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int pad = SlotOf(event.caxis.which);
            if (pad < 0) return true;
            Slot& slot = slots_[pad];
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                slot.x = event.caxis.value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                slot.y = event.caxis.value;
            } else {
                return true;
            }
            // An event carries one axis only, so the slot remembers the other and the driver gets
            // the pair.
            PadStick(pad, slot.x, slot.y);
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Release() {
    // -1 means every pad. The axes are zeroed as well, or the next move of one would send the
    // other's old value along.
    PadRelease(-1);
    // The stick's position is asked afresh when it next moves; until then it rests.
    for (Slot& slot : slots_) slot.x = slot.y = 0;
}

}  // namespace pc
