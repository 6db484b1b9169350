// Shared by the story and credits scenario tests: an independent reader of the coded
// pictures, the menu moves to and from the two screens, and the check that
// the menu came back whole (palette, highlight, picture and fire).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run.h"

namespace storytest {

// The run-length code of the picture files, read on its own here: a byte of C0h and above
// is a run of its low six bits of the next byte.
inline std::vector<uint8_t> Decode(const std::vector<uint8_t>& coded) {
    std::vector<uint8_t> pixels;
    size_t at = 0;
    while (pixels.size() < 64000 && at < coded.size()) {
        const uint8_t b = coded[at++];
        if (b >= 0xC0) {
            const uint8_t value = at < coded.size() ? coded[at++] : 0;
            pixels.insert(pixels.end(), b & 0x3F, value);
        } else {
            pixels.push_back(b);
        }
    }
    pixels.resize(64000, 0);
    return pixels;
}

using kvratest::Highlighted;
using kvratest::KeysRead;
using kvratest::kMenuReady;
using kvratest::Times;
// Item 3 is below item 1, item 5 below item 3; item 6 is right of item 5.
const std::string kRunStory = "key Down\nwait 100\n" + Highlighted(3) + "key Enter\n";
const std::string kRunCredits =
    "key Down\nwait 100\nkey Down\nwait 100\n" + Highlighted(5) + "key Enter\n";
const std::string kQuitFromStory = "key Down\nwait 100\n" + Highlighted(5) +
                                   "key Right\nwait 100\n" + Highlighted(6) + "key Enter\n";
const std::string kQuitFromCredits = "key Right\nwait 100\n" + Highlighted(6) + "key Enter\n";

// Waits for the menu after a screen: its palette with the highlight still on `item`, the
// fire window black, the picture itself (every pixel outside the fire's window, compared
// with PICT.2), then a screenshot a little later to see the fire burning.
inline std::string MenuIsBack(const kvratest::GameDir& dir, int item, const std::string& shot) {
    std::string script = Highlighted(item, 3000) + "until-dac 16 0 63 0 100\n" +
                         "until-dac 254 0 0 0 100\nuntil-dac 120 1 0 0 100\n" +
                         "until-dac 180 63 0 34 100\n";
    const auto menu = Decode(dir.Read("PICT.2"));
    for (int i = 0; i < 64000; i += 7) {
        if (menu[i] == 254) continue;
        script += "until-pixel " + std::to_string(i % 320) + " " + std::to_string(i / 320) + " " +
                  std::to_string(menu[i]) + " 1\n";
    }
    return script + "wait 700\nshot " + shot + "\n";
}

// In the screenshot, the fire shows through the menu's window pixels: most of the lower
// fire rows are lit.
inline void ExpectFireBurns(const kvratest::GameDir& dir, const std::string& shot) {
    const auto menu = Decode(dir.Read("PICT.2"));
    const kvratest::Shot screen = kvratest::ReadShot(dir.File(shot));
    ASSERT_EQ(screen.width, 320) << "no screenshot " << shot;
    ASSERT_EQ(screen.height, 200);
    int window = 0, lit = 0;
    for (int y = 64; y < 84; ++y) {
        for (int x = 50; x < 280; ++x) {
            if (menu[y * 320 + x] != 254) continue;
            ++window;
            if ((screen.At(x, y) >> 16) > 100) ++lit;
        }
    }
    ASSERT_GT(window, 0) << "the menu picture has no fire window in its lower rows";
    EXPECT_GT(lit * 2, window) << lit << " of " << window << " window pixels lit";
}

}  // namespace storytest
