// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The two sound effects: raw 8-bit unsigned at 9000 Hz, starting and ending on silence
// (128), the beep short and dying away, the alarm rising and falling once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "generator.h"

namespace {

double Rms(const Bytes& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += (s[i] - 128.0) * (s[i] - 128.0);
    return std::sqrt(sum / double(to - from));
}

// Crossings of the silence line per second in a stretch: twice the pitch of a clean tone.
double Crossings(const Bytes& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 128) != (s[i] < 128);
    return n * 9000.0 / double(to - from);
}

int Peak(const Bytes& s) {
    int peak = 0;
    for (uint8_t v : s) peak = std::max(peak, std::abs(v - 128));
    return peak;
}

TEST(MusicSamples, BeepIsAShortBlipThatDiesAway) {
    const Bytes beep = MakeBeepSample();
    ASSERT_EQ(beep.size(), 770u);
    EXPECT_EQ(beep.front(), 128);
    EXPECT_EQ(beep.back(), 128);
    EXPECT_GT(Peak(beep), 60);  // clearly audible, yet under the songs with room to spare
    // Starts softly: no click in the first samples.
    for (int i = 0; i < 4; ++i) EXPECT_LE(std::abs(beep[i] - 128), 12) << i;
    EXPECT_LT(Rms(beep, 577, 770), 0.1 * Rms(beep, 0, 192));
}

TEST(MusicSamples, AlarmRisesAndFallsOnce) {
    const Bytes alarm = MakeIntroSample();
    ASSERT_EQ(alarm.size(), 13318u);
    EXPECT_EQ(alarm.front(), 128);
    EXPECT_EQ(alarm.back(), 128);
    EXPECT_GT(Peak(alarm), 90);
    const size_t n = alarm.size();
    const double start = Crossings(alarm, n / 20, n * 3 / 20);
    const double middle = Crossings(alarm, n * 9 / 20, n * 11 / 20);
    const double end = Crossings(alarm, n * 17 / 20, n * 19 / 20);
    EXPECT_GT(middle, 1.4 * start);
    EXPECT_GT(middle, 1.4 * end);
    // Loud through the middle, not a faint tone (its level against the menu song, which
    // follows it, is held by the game's sound scenario).
    EXPECT_GT(Rms(alarm, n / 4, n * 3 / 4), 24.0);
}

}  // namespace
