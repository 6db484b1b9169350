// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host: shows the machine's 80x25 colour text screen in the terminal it was
// started from (screen.h), and reads the keyboard from it raw (keys.h); the clock is real
// time, and the terminal's own state is kept and given back on every way out (tty.h).
// Setup's host where there is no display.
//
// Owns: the host's clock. Used by: Boot, through the host table.
#include <ctime>
#include <memory>

#include "platform/hosts/sdlaudio/audio_device.h"
#include "platform/hosts/terminal/keys.h"
#include "platform/hosts/terminal/screen.h"
#include "platform/hosts/terminal/terminal.h"
#include "platform/hosts/terminal/tty.h"
#include "platform/machine/backend.h"
#include "platform/pc.h"

namespace pc {

namespace {

class TerminalBackend : public Backend {
  public:
    TerminalBackend() {
        clock_gettime(CLOCK_MONOTONIC, &start_);
        terminal::InstallHandlers();
    }

    ~TerminalBackend() override { Shutdown(); }

    uint64_t NowMicros() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return uint64_t(now.tv_sec - start_.tv_sec) * 1000000 +
               uint64_t((now.tv_nsec - start_.tv_nsec) / 1000);
    }

    void WaitUntil(uint64_t micros, bool wakeOnKey) override {
        for (;;) {
            Refresh();
            if (keys_.Decode() && wakeOnKey) return;
            const uint64_t now = NowMicros();
            if (now >= micros || Exiting()) return;
            const uint64_t until = keys_.WakeAt(micros);
            const uint64_t wait = until > now ? until - now : 0;
            if (!keys_.Read(wait)) return;  // a signal: let the machine act on it
            if (keys_.Decode() && wakeOnKey) return;
        }
    }

    void Poll() override {
        Refresh();
        keys_.Read(0);
        keys_.Decode();
    }

    void ModeChanged(uint8_t mode) override {
        mode_ = mode;
        screen_.ModeChanged();
    }

    void Shutdown() override {
        if (shut_) return;
        shut_ = true;
        std::fflush(stdout);
        terminal::Restore();
        screen_.GiveBackRoom();
        terminal::RemoveHandlers();
    }

    uint64_t FramesPresented() const override { return screen_.Frames(); }
    // The host's audio device, as in the sdl host: the text screen has no sound of its own.
    AudioSink* Audio() override { return audio_.get(); }

    bool Start() {
        if (!terminal::SaveAndEnterRaw()) return false;
        screen_.AskForRoom();
        return true;
    }

  private:
    void Refresh() {
        if (!shut_) screen_.Refresh(mode_);
    }

    timespec start_ = {};
    bool shut_ = false;
    uint8_t mode_ = kTextMode;
    terminal::Screen screen_;
    terminal::Keys keys_{*this};
    std::unique_ptr<AudioSink> audio_ = MakeSdlAudioSink();
};

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(Program, std::string& why) {
    auto backend = std::make_unique<TerminalBackend>();
    if (!backend->Start()) {
        backend->Shutdown();
        why = "KVRA_HOST=terminal needs standard input and output to be a terminal";
        return nullptr;
    }
    return backend;
}

}  // namespace pc
