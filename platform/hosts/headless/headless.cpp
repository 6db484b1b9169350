// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless host: no window and no audio device. Its clock is virtual and moves only
// inside the machine's waits, so a run takes no longer than its computing and every run
// with the same input is the same. Input comes from the KVRA_KEYS script, which is worked
// through as a cursor while virtual time passes: its waits and untils hold the script, not
// the program.
//
// Exit statuses of its own (pc.h's kHeadless..., the exit procedures run first): 124 when
// virtual time passes KVRA_LIMIT_MS, 125 when the program waits for a key that the script
// can never give, 126 when an until runs out of time; 123 when the script or a variable
// cannot be used.
#include "platform/hosts/headless/headless.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/hosts/headless/wav.h"
#include "platform/hosts/shared/gamepad.h"
#include "platform/hosts/shared/screenshot.h"
#include "platform/machine/audiosink.h"
#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/ownfiles.h"
#include "platform/machine/script.h"
#include "platform/pc.h"

namespace pc {

namespace {

using script::Command;
using script::Op;

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// How long a program may look for keys with no key possible before the run is called
// stuck, and how long the exit procedures may take at most.
constexpr uint64_t kIdleLimitMicros = 60000000;

class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(std::vector<Command> commands, uint64_t limitMicros)
        : commands_(std::move(commands)),
          limit_(limitMicros),
          audio_(MakeWavAudioSink(std::getenv("KVRA_AUDIO"))) {
        for (const Command& c : commands_) textHidden_ = textHidden_ || c.op == Op::TextHidden;
    }

    uint64_t NowMicros() override { return now_; }

    void WaitUntil(uint64_t micros, bool wakeOnKey) override {
        const uint64_t keysBefore = KeystrokesArrived();
        for (;;) {
            if (Exiting()) {
                // The exit procedures get their time without the script, but not forever.
                if (exitingSince_ == kNever) exitingSince_ = now_;
                if (micros > exitingSince_ + kIdleLimitMicros) {
                    std::fputs("headless: the exit procedures did not finish\n", stderr);
                    std::fflush(stderr);
                    _exit(kHeadlessTimeLimit);
                }
                Advance(micros);
                return;
            }
            RunScript();
            if (ended_) return;
            if (wakeOnKey && KeystrokesArrived() != keysBefore) return;
            // A read already waiting learns here that the script has just run out.
            if (reading_) CheckKeysLeft();
            if (ended_ || now_ >= micros) return;
            const uint64_t next = std::min(micros, NextScriptEvent());
            if (next >= limit_) {
                Advance(limit_);
                End(kHeadlessTimeLimit,
                    "headless: time limit of " + std::to_string(limit_ / 1000) + " ms reached");
                return;
            }
            Advance(next);
        }
    }

    void Poll() override {
        // A stall makes the next call late: applied when a call begins, not inside the wait
        // of the call that met the command. A new call is no longer the key read of before.
        if (!InWait()) {
            ApplyStall();
            reading_ = false;
        }
        RunScript();
    }

    void ModeChanged(uint8_t) override {}
    void Shutdown() override {}
    bool ClockIsProgramTime() const override { return true; }
    // A run recorded where the text screen was on the terminal (`text-hidden`) had its
    // retraces in text mode not waited for: so here too.
    bool DisplayShown() const override { return !textHidden_ || VideoMode() == kGraphicsMode; }
    AudioSink* Audio() override { return audio_.get(); }

    void DacChanged(uint8_t index) override {
        if (rules_.empty() || Exiting()) return;
        for (const Command& rule : rules_) {
            if (script::Fires(rule, index)) Press(rule);
        }
    }

    void AwaitingKey(bool reading) override {
        reading_ = reading;
        CheckKeysLeft();
    }

  private:
    // Ends the run when the program looks for a key that the script can never give. Asked
    // when a key test or read finds the buffer empty, and again inside a read's wait, since
    // the script may run out while the program is already waiting.
    void CheckKeysLeft() {
        if (Exiting() || ended_) return;
        RunScript();
        if (cursor_ < commands_.size() || KeyWaiting()) return;  // keys may still come
        // With no rule standing nothing can give a key: a read ends the run at once. A rule
        // might still fire from a palette effect, and a program that only tests for keys
        // may be busy; both get a minute of virtual time.
        const bool idle = now_ >= scriptEnd_ + kIdleLimitMicros;
        const bool stuck = rules_.empty() ? reading_ || idle : reading_ && idle;
        if (stuck) End(kHeadlessScriptExhausted, "headless: input script exhausted");
    }

    void Advance(uint64_t micros) {
        if (micros <= now_) return;
        now_ = micros;
        audio_->RenderUpTo(now_, kSpeakerEdgeFrames);
    }

    void ApplyStall() {
        if (stall_ == 0) return;
        const uint64_t stall = stall_;
        stall_ = 0;
        Advance(now_ + stall);
    }

    void End(int code, const std::string& message) {
        if (ended_) return;
        ended_ = true;
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        RequestExit(code);
    }

    // A keystroke, a press and release of the pad's input, or a tap.
    static void Press(const Command& c) {
        if (c.op == Op::Tap || c.tap) {
            double across, down;
            PointerPlace(c.x, c.y, across, down);
            PointerPressed(across, down);
        } else if (c.op == Op::Pad || c.pad) {
            PadDown(0, PadInput(c.input));
            PadUp(0, PadInput(c.input));
        } else if (!PushKeystroke(c.character, c.scan)) {
            Trace("key-dropped " + std::to_string(c.character ? c.character : 256 + c.scan));
        }
    }

    // An `at` is due at its moment once the program has made its key tests there (a replay
    // whose program went another way takes it a microsecond later).
    bool AtDue(const Command& c) const {
        if (now_ != c.micros) return now_ > c.micros;
        return c.looks == 0 || (!InWait() && KeyLooksSinceWait() >= c.looks);
    }

    uint64_t NextScriptEvent() const {
        // A read waiting on a standing rule is given up a minute after the script's end.
        if (cursor_ >= commands_.size()) return reading_ ? scriptEnd_ + kIdleLimitMicros : kNever;
        const Command& c = commands_[cursor_];
        if (c.op == Op::Wait) return waitEnd_;
        if (c.op == Op::At) return AtDue(c) ? now_ : std::max(now_ + 1, c.micros);
        if (c.op == Op::UntilDac || c.op == Op::UntilPixel) return waitEnd_;
        return now_;
    }

    // Works through the script up to the present moment.
    void RunScript() {
        if (Exiting() || ended_) return;
        while (cursor_ < commands_.size()) {
            const Command& c = commands_[cursor_];
            switch (c.op) {
                case Op::Wait:
                    if (!started_) {
                        started_ = true;
                        waitEnd_ = now_ + c.ms * 1000;
                    }
                    if (now_ < waitEnd_) return;
                    break;
                case Op::UntilDac:
                case Op::UntilPixel:
                    if (!script::Holds(c)) {
                        if (!started_) {
                            started_ = true;
                            waitEnd_ = now_ + c.ms * 1000;
                        }
                        if (now_ < waitEnd_) return;
                        End(kHeadlessUntilTimedOut, "headless: until timed out: " + c.text);
                        return;
                    }
                    break;
                case Op::Key:
                case Op::Pad:
                case Op::Tap:
                    Press(c);
                    break;
                case Op::At:
                    if (!AtDue(c)) return;
                    break;
                case Op::Unplug:
                    PadRelease(0);
                    break;
                case Op::Clock:       // set at the start (MakeHeadlessBackend)
                case Op::TextHidden:  // taken at the start (the constructor)
                case Op::Plug:        // the script's pad is always there
                    break;
                case Op::Close:
                case Op::Signal:
                    // The script's part ends here: the program ends at its next call.
                    ++cursor_;
                    ended_ = true;
                    if (c.op == Op::Close) {
                        RequestClose();
                    } else {
                        std::raise(c.signal);
                    }
                    return;
                case Op::OnDac:
                    rules_.push_back(c);
                    break;
                case Op::RulesOff:
                    rules_.clear();
                    break;
                case Op::Stall:
                    stall_ += c.ms * 1000;
                    break;
                case Op::Shot:
                case Op::ShotText:
                    if (std::string error; c.op == Op::Shot
                                               ? !WriteShownScreenPng(c.file, now_, error)
                                               : !WriteTextShot(c.file, error)) {
                        End(kHeadlessRefused, "headless: cannot write the shot (" + error + ")");
                        return;
                    }
                    break;
            }
            ++cursor_;
            started_ = false;
            if (cursor_ == commands_.size()) scriptEnd_ = now_;
        }
    }

    // The text screen: 25 lines of UTF-8 (trailing blanks left off) and, in FILE.attr, the
    // 80 attributes of each line in hexadecimal.
    static bool WriteTextShot(const std::string& path, std::string& error) {
        const uint8_t* text = TextMemory();
        std::string lines, attrs;
        char hex[4];
        for (int row = 0; row < kTextRows; ++row) {
            std::string line;
            for (int column = 0; column < kTextColumns; ++column) {
                line += Cp437ToUtf8(text[(row * kTextColumns + column) * 2]);
                std::snprintf(hex, sizeof hex, column ? " %02X" : "%02X",
                              text[(row * kTextColumns + column) * 2 + 1]);
                attrs += hex;
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines += line + "\n";
            attrs += "\n";
        }
        return WriteOwnFile(path, lines, error) && WriteOwnFile(path + ".attr", attrs, error);
    }

    std::vector<Command> commands_;
    std::vector<Command> rules_;
    bool textHidden_ = false;
    std::size_t cursor_ = 0;
    bool started_ = false;  // the command at the cursor has begun (its wait end is set)
    uint64_t waitEnd_ = 0;
    uint64_t now_ = 0;
    uint64_t stall_ = 0;
    uint64_t limit_;
    uint64_t scriptEnd_ = 0;
    uint64_t exitingSince_ = kNever;
    bool ended_ = false;
    bool reading_ = false;  // the program waits inside a key read
    std::unique_ptr<AudioSink> audio_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(Program, std::string& why) {
    why = "the headless host cannot start";
    std::vector<Command> commands;
    if (const char* path = std::getenv("KVRA_KEYS"); path && *path) {
        std::string text, error;
        if (!ReadNeededOwnFile(path, kScriptBound, text, error)) {
            std::fprintf(stderr, "headless: cannot read the input script (%s)\n", error.c_str());
            return nullptr;
        }
        if (!script::Parse(text, commands, error)) {
            std::fprintf(stderr, "headless: %s %s\n", path, error.c_str());
            return nullptr;
        }
        // A recorded run starts at the time of day it was recorded at.
        for (const Command& c : commands) {
            if (c.op == Op::Clock) SetStartClock(c.clock);
        }
    }
    uint64_t limitMs = 3600000;
    if (const char* text = std::getenv("KVRA_LIMIT_MS"); text && *text) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (*end != '\0' || value == 0 || value > 1000000000000ULL) {
            std::fprintf(stderr, "headless: KVRA_LIMIT_MS must be a positive number of ms\n");
            return nullptr;
        }
        limitMs = value;
    }
    // The script's pad starts with nothing held.
    ResetPad();
    return std::make_unique<HeadlessBackend>(std::move(commands), limitMs * 1000);
}

}  // namespace pc
