// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The pieces of the screens' press handlers: a thing's box found in a picture by its
// colours, the box a press falls on (widened, and the nearest middle where widened boxes
// meet), and the moves a tap stores (whole big steps first, nothing while keys wait).
#include <gtest/gtest.h>

#include "game/touch.h"
#include "graphics/screen.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

TEST(TouchBoxes, APicturesColoursGiveTheBoxOfWhatTheyPaint) {
    static FrameBuffer picture = {};
    // Colours 21 to 40 paint a ring from (100, 50) to (140, 80); 41 paints one pixel.
    for (int x = 100; x <= 140; ++x)
        picture[50 * kScreenWidth + x] = 21, picture[80 * kScreenWidth + x] = 40;
    for (int y = 50; y <= 80; ++y)
        picture[y * kScreenWidth + 100] = 30, picture[y * kScreenWidth + 140] = 30;
    picture[199 * kScreenWidth + 319] = 41;
    const TouchBox ring = FindColourBox(picture, 21, 20);
    EXPECT_EQ(ring.left, 100);
    EXPECT_EQ(ring.top, 50);
    EXPECT_EQ(ring.right, 140);
    EXPECT_EQ(ring.bottom, 80);
    const TouchBox corner = FindColourBox(picture, 41, 20);
    EXPECT_EQ(corner.left, 319);
    EXPECT_EQ(corner.bottom, 199);
    const TouchBox none = FindColourBox(picture, 61, 20);
    EXPECT_GT(none.left, none.right);
}

TEST(TouchBoxes, APressIsOnTheBoxItFallsOnOrTheNearestOfTheWidenedOnes) {
    // Two items side by side with a gap of 10, an empty box, one item below.
    const TouchBox boxes[] = {{10, 10, 49, 19}, {60, 10, 99, 19}, {1, 1, 0, 0}, {10, 40, 99, 49}};
    struct {
        int x, y, margin, box;
    } const cases[] = {
        {10, 10, 0, 0}, {49, 19, 0, 0},  {50, 15, 0, -1}, {59, 15, 0, -1},
        {60, 15, 0, 1}, {52, 15, 6, 0},  {57, 15, 6, 1},  // in the gap: the nearer middle
        {5, 15, 6, 0},  {3, 15, 6, -1},  {30, 25, 6, 0},  {30, 34, 6, 3},
        {0, 0, 6, -1},  {30, 29, 6, -1},  // beyond both widenings
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoxAt(boxes, 4, c.x, c.y, c.margin), c.box)
            << c.x << " " << c.y << " " << c.margin;
    }
}

namespace {
class Moves : public ::testing::Test {
  protected:
    void SetUp() override { BootHeadless("wait 100000000\n"); }
    Folder folder;
};
}  // namespace

TEST_F(Moves, ATapStoresWholeBigStepsThenSmallOnesThenEnterAndNothingWhileKeysWait) {
    // The menu's moves: down and up two items, right and left one.
    const auto menu = [](int steps) {
        StoreMovesThenEnter(steps, 2, pc::kScanDown, pc::kScanUp, pc::kScanRight, pc::kScanLeft);
    };
    struct {
        int steps;
        std::vector<int> codes;
    } const cases[] = {
        {0, {13}},
        {1, {0, 77, 13}},
        {-1, {0, 75, 13}},
        {5, {0, 80, 0, 80, 0, 77, 13}},
        {-6, {0, 72, 0, 72, 0, 72, 13}},
        {-3, {0, 72, 0, 75, 13}},
    };
    for (const auto& c : cases) {
        menu(c.steps);
        EXPECT_EQ(TypedCodes(), c.codes) << c.steps;
    }
    // One step at a time: a list's moves.
    StoreMovesThenEnter(-2, 1, pc::kScanDown, pc::kScanUp, pc::kScanDown, pc::kScanUp);
    EXPECT_EQ(TypedCodes(), (std::vector<int>{0, 72, 0, 72, 13}));
    // A second tap while the first one's keys wait stores nothing.
    menu(1);
    menu(-1);
    EXPECT_EQ(TypedCodes(), (std::vector<int>{0, 77, 13}));
}
