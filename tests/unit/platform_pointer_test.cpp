// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's pointing device on a headless machine: a press's place in the picture
// reaches the program's handler in the screen's own coordinates of the mode shown, a place
// outside the picture or a press with no handler goes nowhere, the keys a handler stores are
// read as typed ones, and a script's tap lands on the place it names.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

struct Spot {
    int x, y;
};
std::vector<Spot> presses;
void Note(int x, int y) {
    presses.push_back({x, y});
}

class Pointer : public ::testing::Test {
  protected:
    void SetUp() override {
        BootHeadless("wait 100000000\n");
        presses.clear();
    }
    Folder folder;
};

}  // namespace

TEST_F(Pointer, APressReachesTheHandlerInTheScreensOwnCoordinates) {
    pc::SetPointerHandler(Note);
    EXPECT_EQ(pc::GetPointerHandler(), &Note);
    struct {
        uint8_t mode;
        double across, down;
        bool pressed;
        int x, y;
    } const cases[] = {
        {0x13, 0, 0, true, 0, 0},
        {0x13, 0.5, 0.5, true, 160, 100},
        {0x13, 0.99999, 0.99999, true, 319, 199},
        {0x13, 1, 0.5, false, 0, 0},
        {0x13, 0.5, -0.001, false, 0, 0},
        {0x13, NAN, 0.5, false, 0, 0},
        {0x03, 0, 0, true, 0, 0},
        {0x03, 0.5, 0.5, true, 40, 12},
        {0x03, 0.99999, 0.99999, true, 79, 24},
        {0x03, 0.5, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        pc::SetVideoMode(c.mode);
        presses.clear();
        pc::PointerPressed(c.across, c.down);
        if (!c.pressed) {
            EXPECT_TRUE(presses.empty()) << c.across << " " << c.down;
            continue;
        }
        ASSERT_EQ(presses.size(), 1u) << c.across << " " << c.down;
        EXPECT_EQ(presses[0].x, c.x);
        EXPECT_EQ(presses[0].y, c.y);
    }
    // Taken away again, a press goes nowhere.
    pc::SetPointerHandler(nullptr);
    presses.clear();
    pc::PointerPressed(0.5, 0.5);
    EXPECT_TRUE(presses.empty());
}

TEST_F(Pointer, AScriptsPlaceIsTheOneTheHandlerIsGiven) {
    pc::SetPointerHandler(Note);
    for (const uint8_t mode : {uint8_t(0x13), uint8_t(0x03)}) {
        pc::SetVideoMode(mode);
        const int columns = mode == 0x13 ? 320 : 80, rows = mode == 0x13 ? 200 : 25;
        for (const Spot p : {Spot{0, 0}, Spot{columns - 1, rows - 1}, Spot{columns / 3, 7}}) {
            double across, down;
            pc::PointerPlace(p.x, p.y, across, down);
            presses.clear();
            pc::PointerPressed(across, down);
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0].x, p.x) << int(mode);
            EXPECT_EQ(presses[0].y, p.y) << int(mode);
        }
    }
}

namespace {
// A handler as the screens have them: an extended key and a character for each press.
void StoreTwo(int, int) {
    pc::StoreKeystroke(pc::kExtendedKey, pc::kScanDown);
    pc::StoreKeystroke(pc::kKeyEnter, pc::kScanEnter);
}
}  // namespace

TEST_F(Pointer, TheKeysAHandlerStoresAreReadAsTypedOnesAndAFullBufferLosesTheRest) {
    pc::SetVideoMode(0x13);
    pc::SetPointerHandler(StoreTwo);
    EXPECT_FALSE(pc::KeyWaiting());
    pc::PointerPressed(0.1, 0.1);
    EXPECT_TRUE(pc::KeyWaiting());
    EXPECT_EQ(pc::ReadKey(), 0);
    EXPECT_TRUE(pc::KeyWaiting());  // the extended key's second code
    EXPECT_EQ(pc::ReadKey(), pc::kScanDown);
    EXPECT_EQ(pc::ReadKey(), pc::kKeyEnter);
    EXPECT_FALSE(pc::KeyWaiting());
    // Eight presses store 16 keystrokes: the buffer keeps 15.
    for (int i = 0; i < 8; ++i) pc::PointerPressed(0.1, 0.1);
    int codes = 0;
    while (pc::KeyPressed()) {
        pc::ReadKey();
        ++codes;
    }
    EXPECT_EQ(codes, 8 * 3 - 1);  // seven Downs of two codes and eight Enters
    pc::SetTextEntry(true);
    EXPECT_TRUE(pc::TextEntry());
    pc::SetTextEntry(false);
    EXPECT_FALSE(pc::TextEntry());
    EXPECT_EQ(Events(folder.Trace(), "text-entry"),
              (std::vector<std::string>{"text-entry on", "text-entry off"}));
}
