// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's time side: interrupt vectors and the timer tick, the waits that let time
// pass, the BIOS keyboard buffer, and the PC speaker.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/machine/audio.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "platform/pc.h"

namespace pc {

LastCall lastCall = LastCall::Other;
bool inWait = false;

namespace {

// What the BIOS has on INT 1Ch: a handler that only returns.
void BiosTickHandler() {}

// The BIOS keyboard buffer: 16 words in a ring, of which 15 can hold keystrokes.
constexpr int kKeyBufferSize = 15;
struct Keystroke {
    uint8_t character, scan;
};

// Everything of the time side in one record, so that the power-on state is one value.
struct TimerState {
    InterruptHandler vectors[256] = {};  // none set: the BIOS handler
    uint64_t ticksServiced = 0;
    bool inTickHandler = false;
    Keystroke keyBuffer[kKeyBufferSize] = {};
    int keyHead = 0, keyCount = 0;
    int pendingScan = -1;  // the second code of an extended key, read next
    uint64_t keystrokesArrived = 0;
    int emptyKeyTests = 0;  // empty key tests in a row with nothing else in between
    // The program's time (see ProgramMicros), and that of the wait under way: where it
    // began, where it ends, and the arrival of its first keystroke.
    uint64_t programMicros = 0;
    uint64_t waitFrom = 0, waitTo = 0;
    uint64_t waitFirstKey = 0, keysAtWaitStart = 0;
    int keyLooks = 0;          // key tests that found nothing since the last wait
    bool retraceWait = false;  // the wait under way is for a retrace (InRetraceWait)
    bool speakerOn = false;    // the program's last switching of the speaker set a tone
};
TimerState timer;

// The system timer divides 1193182 Hz by 65536: tick k falls due at k * 65536 / 1193182 s.
uint64_t TickDueMicros(uint64_t k) {
    return (k * 65536000000ull + 1193181) / 1193182;
}

void ServiceTicks() {
    if (timer.inTickHandler) return;  // a handler that makes platform calls is not re-entered
    timer.inTickHandler = true;
    // A wait the handler makes is its own, whatever the program was waiting for.
    const bool retraceWait = timer.retraceWait;
    timer.retraceWait = false;
    const uint64_t now = NowMicros();
    while (TickDueMicros(timer.ticksServiced + 1) <= now) {
        ++timer.ticksServiced;
        GetVector(kTimerTickVector)();
    }
    timer.retraceWait = retraceWait;
    timer.inTickHandler = false;
}

void TraceKey(uint8_t code) {
    char event[16];
    std::snprintf(event, sizeof event, "key %u", code);
    Trace(event);
}

}  // namespace

void ResetTimer() {
    timer = TimerState{};
    lastCall = LastCall::Other;
}

// ---- Vectors and ticks -----------------------------------------------------------------

InterruptHandler GetVector(uint8_t number) {
    return timer.vectors[number] ? timer.vectors[number] : &BiosTickHandler;
}

void SetVector(uint8_t number, InterruptHandler handler) {
    if (!handler) handler = &BiosTickHandler;
    timer.vectors[number] = handler;
    char event[32];
    std::snprintf(event, sizeof event, "vector %02X %s", number,
                  handler == &BiosTickHandler ? "default" : "program");
    Trace(event);
}

uint64_t NextTickMicros() {
    return TickDueMicros(timer.ticksServiced + 1);
}
uint64_t TicksServiced() {
    return timer.ticksServiced;
}

void Service() {
    CurrentBackend().Poll();
    ActOnExitRequest();
    ServiceTicks();
}

uint64_t ProgramMicros() {
    return CurrentBackend().ClockIsProgramTime() ? NowMicros() : timer.programMicros;
}

uint64_t ArrivalMicros() {
    if (inWait) return std::clamp(NowMicros(), timer.waitFrom, timer.waitTo);
    return ProgramMicros();
}

int KeyLooksSinceWait() {
    return inWait ? 0 : timer.keyLooks;
}

bool InWait() {
    return inWait;
}

bool InRetraceWait() {
    return timer.retraceWait;
}

void WaitForRetrace(uint64_t micros) {
    // While a tone sounds the wait keeps its own end, so that the program's next switching
    // of the speaker, placed by the clock, comes when the program made it.
    timer.retraceWait = !timer.speakerOn;
    WaitFor(micros, false);
    timer.retraceWait = false;
}

void WaitFor(uint64_t micros, bool wakeOnKey, uint64_t programMicros) {
    const uint64_t keysBefore = timer.keystrokesArrived;
    const bool outer = !inWait;
    if (outer) {
        timer.waitFrom = ProgramMicros();
        timer.keysAtWaitStart = timer.keystrokesArrived;
        timer.waitTo =
            std::max(timer.waitFrom, programMicros == kSameAsHost ? micros : programMicros);
    }
    inWait = true;
    bool woken = false;
    for (;;) {
        Service();
        woken = wakeOnKey && timer.keystrokesArrived != keysBefore;
        if (NowMicros() >= micros || woken) break;
        // Wake for every tick on the way so that the handler runs at its own time.
        CurrentBackend().WaitUntil(std::min(micros, NextTickMicros()), wakeOnKey);
    }
    if (outer) {
        inWait = false;
        // A run that computes in no time would have left this wait where it was woken, or
        // at its end.
        timer.programMicros = woken ? timer.waitFirstKey : timer.waitTo;
        timer.keyLooks = 0;
    }
}

void Delay(unsigned milliseconds) {
    lastCall = LastCall::Other;
    Service();
    // Counted from the program's time, like a timer that counts from where the last wait
    // ended: the time taken to get here is not added on top, so a loop of delays keeps its
    // pace on a host with latency, and a replay (whose computing takes no time) keeps step.
    WaitFor(ProgramMicros() + uint64_t(milliseconds) * 1000, false);
}

void Halt() {
    lastCall = LastCall::Other;
    Service();
    if (!KeyWaiting()) CurrentBackend().AwaitingKey(false);
    WaitFor(NextTickMicros(), true);
}

// ---- Keyboard --------------------------------------------------------------------------

bool PushKeystroke(uint8_t character, uint8_t scan) {
    const uint64_t arrival = ArrivalMicros();
    if (inWait && timer.keystrokesArrived == timer.keysAtWaitStart) timer.waitFirstKey = arrival;
    RecordKeystroke(arrival, KeyLooksSinceWait(), character, scan);
    ++timer.keystrokesArrived;
    if (timer.keyCount == kKeyBufferSize) return false;  // the BIOS beeps and drops it
    timer.keyBuffer[(timer.keyHead + timer.keyCount) % kKeyBufferSize] = {character, scan};
    ++timer.keyCount;
    return true;
}

uint64_t KeystrokesArrived() {
    return timer.keystrokesArrived;
}
bool KeyWaiting() {
    return timer.pendingScan >= 0 || timer.keyCount > 0;
}

// Empty key tests in a row with nothing else in between. A PC answered one in a few
// microseconds, so a flush of the keyboard (15 tests), or several back to back as the game
// makes between a tick and its next lamp, must take no time: a wait there would move the
// game's events against its ticks. Only a run as long as a millisecond of a PC's testing
// is a loop that waits for a key, and it waits instead of spinning.
constexpr int kFreeEmptyKeyTests = 256;

bool KeyPressed() {
    if (lastCall != LastCall::KeyTestEmpty) timer.emptyKeyTests = 0;
    const bool polling = ++timer.emptyKeyTests > kFreeEmptyKeyTests;
    Service();
    if (KeyWaiting()) {
        lastCall = LastCall::Other;
        return true;
    }
    CurrentBackend().AwaitingKey(false);
    if (polling) {
        // Let a millisecond pass (or less, up to a key or tick) instead of spinning.
        WaitFor(std::min(NowMicros() + 1000, NextTickMicros()), true,
                std::min(ProgramMicros() + 1000, NextTickMicros()));
        if (KeyWaiting()) {
            lastCall = LastCall::Other;
            return true;
        }
    }
    ++timer.keyLooks;
    lastCall = LastCall::KeyTestEmpty;
    return false;
}

uint8_t ReadKey() {
    lastCall = LastCall::Other;
    Service();
    uint8_t code;
    if (timer.pendingScan >= 0) {
        code = uint8_t(timer.pendingScan);
        timer.pendingScan = -1;
    } else {
        while (timer.keyCount == 0) {
            // The backend may give the key itself (a message window's button).
            CurrentBackend().AwaitingKey(true);
            if (timer.keyCount > 0) break;
            WaitFor(std::numeric_limits<uint64_t>::max(), true);
        }
        const Keystroke k = timer.keyBuffer[timer.keyHead];
        timer.keyHead = (timer.keyHead + 1) % kKeyBufferSize;
        --timer.keyCount;
        code = k.character;
        if (code == 0) timer.pendingScan = k.scan;
    }
    TraceKey(code);
    return code;
}

// ---- Speaker ---------------------------------------------------------------------------

void Sound(unsigned hertz) {
    lastCall = LastCall::Other;
    if (hertz == 0) {
        // The timer cannot divide by zero; a tone of 0 Hz is silence.
        NoSound();
        return;
    }
    char event[32];
    std::snprintf(event, sizeof event, "tone %u", hertz);
    Trace(event);
    timer.speakerOn = true;
    AudioSpeaker(hertz);
}

void NoSound() {
    lastCall = LastCall::Other;
    Trace("tone off");
    timer.speakerOn = false;
    AudioSpeaker(0);
}

}  // namespace pc
