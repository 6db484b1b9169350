// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The run-time library's time of day and random numbers. The time of day runs on from the
// one the machine was switched on at, in the program's time, so that a replayed run (and
// every headless run) reads the same times and draws the same random numbers.
#include <cstdio>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

uint32_t randSeed = 0;
TimeOfDay clockStart = kNoon;

}  // namespace

bool ParseClock(const char* text, TimeOfDay& t) {
    unsigned h, m, s, c;
    char end;
    if (std::sscanf(text, "%u:%u:%u.%u%c", &h, &m, &s, &c, &end) != 4) return false;
    if (h > 23 || m > 59 || s > 59 || c > 99) return false;
    t = {uint8_t(h), uint8_t(m), uint8_t(s), uint8_t(c)};
    return true;
}

void SetStartClock(const TimeOfDay& start) {
    clockStart = start;
}
const TimeOfDay& StartClock() {
    return clockStart;
}

TimeOfDay GetTime() {
    uint64_t centis = clockStart.hour * 360000ull + clockStart.minute * 6000ull +
                      clockStart.second * 100ull + clockStart.hundredths + ProgramMicros() / 10000;
    centis %= 8640000;
    return {uint8_t(centis / 360000), uint8_t(centis / 6000 % 60), uint8_t(centis / 100 % 60),
            uint8_t(centis % 100)};
}

void Randomize() {
    // The DOS time as the run-time library took it: hour and minute in the high word,
    // second and hundredths in the low word.
    const TimeOfDay t = GetTime();
    randSeed =
        uint32_t(t.hour) << 24 | uint32_t(t.minute) << 16 | uint32_t(t.second) << 8 | t.hundredths;
}

void SetRandSeed(uint32_t seed) {
    randSeed = seed;
}
uint32_t RandSeed() {
    return randSeed;
}

uint16_t Random(uint16_t range) {
    randSeed = randSeed * 134775813u + 1;
    return uint16_t((uint64_t(randSeed) * range) >> 32);
}

}  // namespace pc
