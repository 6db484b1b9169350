// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/shared/gamepad.h"

#include "platform/machine/backend.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr int kInputs = int(PadInput::Count);
constexpr uint64_t kNever = ~uint64_t(0);
constexpr uint64_t kRepeatDelayMicros = 500000;
constexpr uint64_t kRepeatPeriodMicros = 91743;  // 10.9 a second

// The face buttons in the order of the lamp colours they carry on the common layout:
// B red, A green, X blue, Y yellow.
constexpr PadInput kFaceOrder[4] = {PadInput::B, PadInput::A, PadInput::X, PadInput::Y};

// The arrow each input types, the d-pad's and the stick's alike.
enum class Arrow : uint8_t { None, Up, Down, Left, Right };
constexpr Arrow kArrows[kInputs] = {
    Arrow::None, Arrow::None, Arrow::None, Arrow::None,  Arrow::None, Arrow::None,  // buttons
    Arrow::Up,   Arrow::Down, Arrow::Left, Arrow::Right,                            // d-pad
    Arrow::Up,   Arrow::Down, Arrow::Left, Arrow::Right,                            // stick
};

Arrow ArrowOf(PadInput input) {
    return kArrows[int(input)];
}

struct PadDriver {
    bool held[kPads][kInputs] = {};
    // The one key that repeats, as on the PC keyboard: the arrow pressed last, while held.
    int repeatPad = -1;
    PadInput repeatInput = PadInput::Count;
    uint64_t repeatAt = kNever;
    uint8_t letter = 0;              // the letter being spelled, 0 for none
    uint64_t keysAfterSpelling = 0;  // the keystroke count after the driver's last one
    uint64_t spellingSeen = 0;       // the program's settings of the spelling it has seen
};
PadDriver driver;

void Type(uint8_t character) {
    PushKeystroke(character, ScanOfCharacter(character));
}

void TypeArrow(Arrow arrow) {
    static constexpr uint8_t kScans[] = {0, kScanUp, kScanDown, kScanLeft, kScanRight};
    PushKeystroke(kExtendedKey, kScans[int(arrow)]);
}

// Spelling: the letters A to Z and the blank in a ring; up goes forward, down back.
void Spell(int step) {
    // Keys typed on the keyboard meanwhile have moved the cursor on.
    if (KeystrokesArrived() != driver.keysAfterSpelling) driver.letter = 0;
    static constexpr char kRing[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int kRingSize = sizeof kRing - 1;
    int at = 0;
    if (driver.letter == 0) {
        at = step > 0 ? 1 : kRingSize - 1;
    } else {
        Type(kKeyBackspace);
        for (int i = 0; i < kRingSize; ++i) {
            if (kRing[i] == driver.letter) at = (i + step + kRingSize) % kRingSize;
        }
    }
    driver.letter = uint8_t(kRing[at]);
    Type(driver.letter);
    driver.keysAfterSpelling = KeystrokesArrived();
}

// What an input types when it goes down, and again each time it repeats.
void Act(PadInput input) {
    const PadSettings& settings = CurrentPadSettings();
    // The program set the spelling anew: no letter is being spelled.
    if (settings.spellingSet != driver.spellingSeen) {
        driver.spellingSeen = settings.spellingSet;
        driver.letter = 0;
    }
    if (input == PadInput::Start || input == PadInput::Back) {
        driver.letter = 0;
        Type(input == PadInput::Start ? kKeyEnter : kKeyEsc);
        return;
    }
    const Arrow arrow = ArrowOf(input);
    if (settings.spelling) {
        if (arrow == Arrow::Up || arrow == Arrow::Down) {
            Spell(arrow == Arrow::Up ? 1 : -1);
        } else if (arrow == Arrow::Right || input == PadInput::A) {
            driver.letter = 0;  // on to the next letter
        } else if (arrow == Arrow::Left || input == PadInput::B) {
            driver.letter = 0;
            Type(kKeyBackspace);
        }
        return;
    }
    if (arrow != Arrow::None) {
        TypeArrow(arrow);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (kFaceOrder[i] == input && settings.faceKeys[i] != 0) Type(settings.faceKeys[i]);
    }
}

bool ValidPad(int pad) {
    return pad >= 0 && pad < kPads;
}

}  // namespace

void PadDown(int pad, PadInput input) {
    if (!ValidPad(pad) || input >= PadInput::Count || Exiting()) return;
    bool& held = driver.held[pad][int(input)];
    if (held) return;
    held = true;
    Act(input);
    if (ArrowOf(input) != Arrow::None) {
        driver.repeatPad = pad;
        driver.repeatInput = input;
        driver.repeatAt = NowMicros() + kRepeatDelayMicros;
    }
}

void PadUp(int pad, PadInput input) {
    if (!ValidPad(pad) || input >= PadInput::Count) return;
    driver.held[pad][int(input)] = false;
    if (driver.repeatPad == pad && driver.repeatInput == input) {
        driver.repeatPad = -1;
        driver.repeatAt = kNever;
    }
}

void PadStick(int pad, int x, int y) {
    if (!ValidPad(pad)) return;
    constexpr int kOn = 16384, kOff = 8192;
    auto axis = [&](int value, PadInput less, PadInput more) {
        for (PadInput input : {less, more}) {
            const int out = input == less ? -value : value;
            if (out >= kOn) {
                PadDown(pad, input);
            } else if (out < kOff && driver.held[pad][int(input)]) {
                PadUp(pad, input);
            }
        }
    };
    axis(x, PadInput::StickLeft, PadInput::StickRight);
    axis(y, PadInput::StickUp, PadInput::StickDown);
}

void PadRelease(int pad) {
    for (int p = 0; p < kPads; ++p) {
        if (pad >= 0 && p != pad) continue;
        for (int i = 0; i < kInputs; ++i) PadUp(p, PadInput(i));
    }
}

uint64_t PadNextRepeat() {
    return driver.repeatAt;
}

void PadService() {
    if (Exiting()) driver.repeatAt = kNever;  // nothing is typed any more
    if (driver.repeatAt == kNever) return;
    const uint64_t now = NowMicros();
    if (now < driver.repeatAt) return;
    // One repeat however late the look: a host that stalled does not get a burst of them.
    Act(driver.repeatInput);
    driver.repeatAt += kRepeatPeriodMicros;
    if (driver.repeatAt <= now) driver.repeatAt = now + kRepeatPeriodMicros;
}

void ResetPad() {
    driver = PadDriver{};
    driver.spellingSeen = CurrentPadSettings().spellingSet;
}

}  // namespace pc
