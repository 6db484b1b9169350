// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game pad driver on a headless machine: what each input types, the face buttons' keys
// set by the program, the stick's two thresholds, the arrows' typematic repeat, letting go
// on focus loss and unplugging, and the spelling of a name.
#include <gtest/gtest.h>

#include "platform/hosts/shared/gamepad.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "tests/support/kvratest.h"

using namespace kvratest;
using pc::PadInput;

namespace {

class Pad : public ::testing::Test {
  protected:
    void SetUp() override { BootHeadless("wait 100000000\n"); }

    static void Press(PadInput input, int pad = 0) {
        pc::PadDown(pad, input);
        pc::PadUp(pad, input);
    }

    Folder folder;
};

using Codes = std::vector<int>;

}  // namespace

TEST_F(Pad, EachInputTypesItsKey) {
    const uint8_t lamps[4] = {'Q', 'W', 'E', 'R'};  // red, green, blue, yellow
    pc::SetPadKeys(lamps);
    struct {
        PadInput input;
        Codes codes;
    } const cases[] = {
        {PadInput::B, {'Q'}},           {PadInput::A, {'W'}},
        {PadInput::X, {'E'}},           {PadInput::Y, {'R'}},
        {PadInput::Start, {13}},        {PadInput::Back, {27}},
        {PadInput::Up, {0, 72}},        {PadInput::Down, {0, 80}},
        {PadInput::Left, {0, 75}},      {PadInput::Right, {0, 77}},
        {PadInput::StickUp, {0, 72}},   {PadInput::StickDown, {0, 80}},
        {PadInput::StickLeft, {0, 75}}, {PadInput::StickRight, {0, 77}},
    };
    for (const auto& c : cases) {
        Press(c.input);
        EXPECT_EQ(TypedCodes(), c.codes) << int(c.input);
    }
    // A press that is held already types nothing more; a second pad is a pad of its own.
    pc::PadDown(0, PadInput::B);
    pc::PadDown(0, PadInput::B);
    pc::PadDown(3, PadInput::B);
    EXPECT_EQ(TypedCodes(), (Codes{'Q', 'Q'}));
    // Keys the program changes are typed from then on; 0 types nothing.
    const uint8_t other[4] = {'A', 0, 'D', 'F'};
    pc::SetPadKeys(other);
    pc::PadRelease(-1);
    Press(PadInput::B);
    Press(PadInput::A);
    EXPECT_EQ(TypedCodes(), (Codes{'A'}));
}

TEST_F(Pad, NoLampKeysUntilTheProgramSetsThem) {
    for (PadInput input : {PadInput::A, PadInput::B, PadInput::X, PadInput::Y}) Press(input);
    EXPECT_EQ(TypedCodes(), Codes{});
}

TEST_F(Pad, TheStickHoldsFromHalfWayAndLetsGoInsideAQuarter) {
    // x positions in turn, and what each adds.
    struct {
        int x;
        Codes codes;
    } const steps[] = {
        {10000, {}},        // inside half way: nothing
        {16384, {0, 77}},   // half way: right
        {30000, {}},        // still held
        {9000, {}},         // back to inside half but not inside a quarter: still held
        {20000, {}},        // so out again is no new press
        {8000, {}},         // inside a quarter: let go
        {17000, {0, 77}},   // a new press
        {-32768, {0, 75}},  // straight over to the left: right let go, left pressed
    };
    for (const auto& s : steps) {
        pc::PadStick(0, s.x, 0);
        EXPECT_EQ(TypedCodes(), s.codes) << s.x;
    }
    // Up is negative.
    pc::PadStick(0, 0, -20000);
    EXPECT_EQ(TypedCodes(), (Codes{0, 72}));
}

TEST_F(Pad, AHeldArrowRepeatsLikeAKeyAndStopsWhenLetGo) {
    // Counts the arrows typed in `ms` of machine time, servicing the driver every 5 ms.
    auto typedIn = [](unsigned ms) {
        int arrows = 0;
        for (unsigned t = 0; t < ms; t += 5) {
            pc::Delay(5);
            pc::PadService();
            for (int code : TypedCodes()) arrows += code == 80;
        }
        return arrows;
    };
    pc::PadDown(0, PadInput::Down);
    EXPECT_EQ(TypedCodes(), (Codes{0, 80}));
    EXPECT_EQ(typedIn(495), 0);  // the first repeat after 500 ms
    // Then 10.9 a second: 500 ms, 591.7, 683.5, 775.2, 866.9, 958.7.
    EXPECT_EQ(typedIn(505), 6);
    // The stick pressed down while the d-pad is held takes the repeat over, as the key pressed
    // last does on a keyboard; letting the d-pad go does not stop it.
    pc::PadStick(0, 0, 30000);
    EXPECT_EQ(TypedCodes(), (Codes{0, 80}));
    pc::PadUp(0, PadInput::Down);
    EXPECT_EQ(typedIn(600), 2);
    pc::PadStick(0, 0, 0);
    EXPECT_EQ(typedIn(1000), 0);

    // The window losing the focus lets go of everything: no more repeats, and a press
    // afterwards is a new one.
    pc::PadDown(1, PadInput::Down);
    TypedCodes();
    pc::PadRelease(-1);
    EXPECT_EQ(typedIn(1000), 0);
    pc::PadDown(1, PadInput::Down);
    EXPECT_EQ(TypedCodes(), (Codes{0, 80}));
    // Unplugging another pad leaves this one held and repeating.
    pc::PadRelease(0);
    EXPECT_EQ(typedIn(600), 2);
    EXPECT_EQ(pc::PadNextRepeat() > pc::NowMicros(), true);
}

TEST_F(Pad, SpellingChangesTheLetterUnderTheCursor) {
    const uint8_t lamps[4] = {'A', 'S', 'D', 'F'};
    pc::SetPadKeys(lamps);
    pc::SetPadSpelling(true);
    struct {
        const char* what;
        PadInput input;
        Codes codes;
    } const steps[] = {
        {"up from nothing: A", PadInput::Up, {'A'}},
        {"up: B in its place", PadInput::Up, {8, 'B'}},
        {"the stick as the d-pad", PadInput::StickUp, {8, 'C'}},
        {"down", PadInput::Down, {8, 'B'}},
        {"right: on to the next letter", PadInput::Right, {}},
        {"down from nothing: Z", PadInput::Down, {'Z'}},
        {"down: the blank before A", PadInput::Down, {8, 'Y'}},
        {"A goes on too", PadInput::A, {}},
        {"up", PadInput::Up, {'A'}},
        {"down: the blank", PadInput::Down, {8, ' '}},
        {"down: round to Z", PadInput::Down, {8, 'Z'}},
        {"left rubs out", PadInput::Left, {8}},
        {"then up starts a new letter", PadInput::Up, {'A'}},
        {"B rubs out", PadInput::B, {8}},
        {"X types nothing", PadInput::X, {}},
        {"Y neither", PadInput::Y, {}},
        {"Back is Esc", PadInput::Back, {27}},
        {"up after Esc: a new letter", PadInput::Up, {'A'}},
        {"Start is Enter", PadInput::Start, {13}},
    };
    for (const auto& s : steps) {
        Press(s.input);
        EXPECT_EQ(TypedCodes(), s.codes) << s.what;
    }
    // A key from the keyboard moves the cursor on: the pad's next letter is a new one.
    Press(PadInput::Up);
    TypedCodes();
    pc::PushKeystroke('K', 37);
    TypedCodes();
    Press(PadInput::Up);
    EXPECT_EQ(TypedCodes(), (Codes{'A'}));
    // Spelling off: the lamp keys and arrows again.
    pc::SetPadSpelling(false);
    Press(PadInput::Up);
    Press(PadInput::B);
    EXPECT_EQ(TypedCodes(), (Codes{0, 72, 'A'}));
}

TEST_F(Pad, InputsByTheirNames) {
    PadInput input;
    ASSERT_TRUE(pc::PadInputFromName("start", input));
    EXPECT_EQ(input, PadInput::Start);
    ASSERT_TRUE(pc::PadInputFromName("StickLeft", input));
    EXPECT_EQ(input, PadInput::StickLeft);
    for (const char* bad : {"", "Select", "Stick", "AA"}) {
        EXPECT_FALSE(pc::PadInputFromName(bad, input)) << bad;
    }
}
