// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/keyboard.h"

#include <string_view>

#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc {

namespace {

// The scan code of a physical key that types a character: the key's place on the US layout
// gives the character whose key it is there (the host's own layout decides only the text).
uint8_t PcScan(SDL_Scancode s) {
    // SDL_SCANCODE_A .. SDL_SCANCODE_SLASH in order; 0 where the key types no character here
    // (Enter, Esc, Backspace and Tab come as control keys; the non-US hash key has no scan).
    static constexpr char kUsKeys[] = "abcdefghijklmnopqrstuvwxyz1234567890\0\0\0\0 -=[]\\\0;'`,./";
    static_assert(sizeof kUsKeys - 1 == SDL_SCANCODE_SLASH - SDL_SCANCODE_A + 1);
    // The key between left Shift and Z on European keyboards.
    constexpr uint8_t kScanNonUsBackslash = 86;
    if (s == SDL_SCANCODE_NONUSBACKSLASH) return kScanNonUsBackslash;
    if (s < SDL_SCANCODE_A || s > SDL_SCANCODE_SLASH) return 0;
    return ScanOfCharacter(uint8_t(kUsKeys[s - SDL_SCANCODE_A]));
}

// Keys that type no text: their DOS codes (character, scan); character 0 is an extended key.
bool ControlKey(SDL_Keycode key, uint8_t& character, uint8_t& scan) {
    struct Entry {
        SDL_Keycode key;
        uint8_t character, scan;
    };
    static const Entry kKeys[] = {
        {SDLK_RETURN, kKeyEnter, kScanEnter},
        {SDLK_KP_ENTER, kKeyEnter, kScanEnter},
        {SDLK_ESCAPE, kKeyEsc, kScanEsc},
        {SDLK_BACKSPACE, kKeyBackspace, kScanBackspace},
        {SDLK_TAB, kKeyTab, kScanTab},
        {SDLK_UP, kExtendedKey, kScanUp},
        {SDLK_DOWN, kExtendedKey, kScanDown},
        {SDLK_LEFT, kExtendedKey, kScanLeft},
        {SDLK_RIGHT, kExtendedKey, kScanRight},
        {SDLK_HOME, kExtendedKey, kScanHome},
        {SDLK_END, kExtendedKey, kScanEnd},
        {SDLK_PAGEUP, kExtendedKey, kScanPgUp},
        {SDLK_PAGEDOWN, kExtendedKey, kScanPgDn},
        {SDLK_INSERT, kExtendedKey, kScanIns},
        {SDLK_DELETE, kExtendedKey, kScanDel},
        {SDLK_F1, kExtendedKey, kScanF1},
        {SDLK_F2, kExtendedKey, kScanF1 + 1},
        {SDLK_F3, kExtendedKey, kScanF1 + 2},
        {SDLK_F4, kExtendedKey, kScanF1 + 3},
        {SDLK_F5, kExtendedKey, kScanF1 + 4},
        {SDLK_F6, kExtendedKey, kScanF1 + 5},
        {SDLK_F7, kExtendedKey, kScanF1 + 6},
        {SDLK_F8, kExtendedKey, kScanF1 + 7},
        {SDLK_F9, kExtendedKey, kScanF1 + 8},
        {SDLK_F10, kExtendedKey, kScanF10},
        {SDLK_F11, kExtendedKey, kScanF11},
    };
    for (const Entry& e : kKeys) {
        if (e.key == key) {
            character = e.character;
            scan = e.scan;
            return true;
        }
    }
    return false;
}

}  // namespace

void Keyboard::ModifiersFrom(const SDL_Keysym& key) {
    altHeld_ = (key.mod & KMOD_ALT) != 0;
    ctrlHeld_ = (key.mod & KMOD_CTRL) != 0;
}

Keyboard::Action Keyboard::KeyDown(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    ModifiersFrom(key);
    lastScan_ = PcScan(key.scancode);
    if (altHeld_ && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        return event.repeat ? Action::None : Action::ToggleFullScreen;
    }
    if (key.sym == SDLK_F12) return event.repeat ? Action::None : Action::Screenshot;
    const bool breakKey = key.sym == SDLK_PAUSE || (key.sym == SDLK_c && ctrlHeld_);
    if (ctrlHeld_ && breakKey) {
        if (BreakCheck()) return Action::Break;
        if (key.sym == SDLK_c) PushKeystroke(3, ScanOfCharacter(3));  // Ctrl+C as a key
        return Action::None;
    }
    uint8_t character, scan;
    if (ControlKey(key.sym, character, scan)) {
        PushKeystroke(character, scan);
    } else if (ctrlHeld_ && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        PushKeystroke(uint8_t(key.sym - SDLK_a + 1), lastScan_);  // Ctrl+letter: 1..26
    } else if (altHeld_ && lastScan_) {
        PushKeystroke(kExtendedKey, lastScan_);  // Alt+key: an extended key of its scan code
    }
    // Every other key arrives as text, in the host's layout and with Shift and Caps Lock.
    return Action::None;
}

void Keyboard::KeyUp(const SDL_KeyboardEvent& event) {
    ModifiersFrom(event.keysym);
}

void Keyboard::TextInput(const char* utf8) {
    if (altHeld_ || ctrlHeld_) return;  // already handled as a key
    const std::string_view text = utf8;
    for (std::size_t pos = 0; pos < text.size();) {
        const int c = Cp437FromUnicode(NextCodePoint(text, pos));
        if (c > 0) PushKeystroke(uint8_t(c), lastScan_);
    }
}

void Keyboard::Release() {
    altHeld_ = ctrlHeld_ = false;
    lastScan_ = 0;
}

}  // namespace pc
