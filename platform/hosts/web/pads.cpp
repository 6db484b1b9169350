// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/web/pads.h"

#include <algorithm>

#include "platform/hosts/web/page.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

// The Gamepad API's standard layout: its button numbers of the driver's button inputs (the
// stick's four directions are its first two axes).
struct StandardButton {
    int index;
    PadInput input;
};
constexpr StandardButton kStandardButtons[] = {
    {0, PadInput::A},     {1, PadInput::B},      {2, PadInput::X},   {3, PadInput::Y},
    {8, PadInput::Back},  {9, PadInput::Start},  {12, PadInput::Up}, {13, PadInput::Down},
    {14, PadInput::Left}, {15, PadInput::Right},
};

// How often the pads are looked at while one is connected: a press shorter than this
// could be missed, and none is that short.
constexpr double kPollMs = 8;

}  // namespace

void WebPads::Take() {
    int32_t state[4 * kPads];
    const int count = kvra_page_take_pads(state, kPads);
    any_ = false;
    for (int i = 0; i < kPads; ++i) {
        const int32_t* s = state + 4 * i;
        Pad now;
        if (i < count && s[0]) now = {true, uint32_t(s[1]), s[2], s[3]};
        Pad& was = pads_[i];
        if (!now.connected) {
            // Unplugged, or the page lost the focus and will see no more of it for now.
            if (was.connected) PadRelease(i);
            was = Pad{};
            continue;
        }
        any_ = true;
        for (const StandardButton& b : kStandardButtons) {
            const bool down = (now.buttons >> b.index) & 1, before = (was.buttons >> b.index) & 1;
            if (down && !before) PadDown(i, b.input);
            if (!down && before) PadUp(i, b.input);
        }
        if (now.x != was.x || now.y != was.y) PadStick(i, now.x, now.y);
        was = now;
    }
    PadService();
}

double WebPads::SleepLimitMs() const {
    const uint64_t repeat = PadNextRepeat(), now = NowMicros();
    double limit = any_ ? kPollMs : 1e9;
    if (repeat != ~uint64_t(0))
        limit = std::min(limit, repeat > now ? (repeat - now) / 1000.0 : 0.0);
    return limit;
}

}  // namespace pc
