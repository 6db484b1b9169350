// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host: the machine on a desktop. For the game a window shows mode 13h (opened at
// the first switch to it, closed at the switch back to text mode, whose output is on the
// terminal); for the setup program a window shows the 80x25 text screen (opened at its
// switch to mode 3), the cursor blinking. The keyboard fills the BIOS buffer in DOS codes;
// the clock is real time. Frames are
// presented inside the machine's calls, and every wait sleeps until its end or the next
// host event instead of spinning.
//
// This is the backend's core: the clock, the waits and the event pump. The window
// (window.h), the keyboard (keyboard.h), the game pads (gamepads.h), the terminal's keys in
// text mode (terminal_input.h) and the audio device (audio_device.h) are modules of their
// own.
//
// Closing the setup program's window answers every question of the dialog with Esc, so it
// ends without saving; closing the game's ends it in order, as quitting does.
//
// Test hooks: KVRA_CLOSE_AFTER_MS=N closes the window N ms after it opened, as its close
// button does; KVRA_PAD_SCRIPT=FILE works a virtual game pad by a script (pad_hook.h).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/hosts/sdl/compose_cache.h"
#include "platform/hosts/sdl/gamepads.h"
#include "platform/hosts/sdl/keyboard.h"
#include "platform/hosts/sdl/message_box.h"
#include "platform/hosts/sdl/pad_hook.h"
#include "platform/hosts/sdl/sdl.h"
#include "platform/hosts/sdl/terminal_input.h"
#include "platform/hosts/sdl/touch.h"
#include "platform/hosts/sdl/window.h"
#include "platform/hosts/sdlaudio/audio_device.h"
#include "platform/hosts/shared/gamepad.h"
#include "platform/hosts/shared/quiet.h"
#include "platform/machine/backend.h"
#include "platform/pc.h"

namespace pc {

namespace {

uint64_t MonotonicMicros() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000 + uint64_t(t.tv_nsec) / 1000;
}

// How long a closed setup window may take to answer its Esc keys before it simply ends.
constexpr uint64_t kCloseGraceMicros = 5000000;

void SleepMicros(uint64_t micros) {
    timespec t = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        if (Exiting()) break;
    }
}

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(Program program)
        : start_(MonotonicMicros()), textWindow_(program == Program::Setup), window_(textWindow_) {
        if (const char* close = std::getenv("KVRA_CLOSE_AFTER_MS"); close && *close) {
            closeAfter_ = std::strtoull(close, nullptr, 10) * 1000;
        }
    }

    uint64_t NowMicros() override { return MonotonicMicros() - start_; }

    bool LoadPadHook(std::string& error) {
        const char* path = std::getenv("KVRA_PAD_SCRIPT");
        return !path || !*path || hook_.Load(path, error);
    }

    void WaitUntil(uint64_t micros, bool wakeOnKey) override {
        const uint64_t keysBefore = KeystrokesArrived();
        const bool raw = !window_.IsOpen() && wakeOnKey && terminal_.Enter();
        // Nothing changes the frame while the program waits: one look at it is enough, at
        // its host frame, unless the window asks to be drawn again. A look is made up to half
        // a host frame early or late, at a moment the program wakes anyway (the end of a
        // retrace wait, mostly), rather than waking for it alone.
        bool looked = false;
        bool woken = false;  // by an event, maybe: then look at the host at once
        // The text screen changes by itself when the cursor's blink phase turns.
        uint64_t blinkTurn = UINT64_MAX;
        for (;;) {
            // Keys and window events: at once after a wake by one, else every few ms (a
            // look at the host costs a few calls into the X library); and when a held pad
            // arrow repeats or the pad hook acts. A closed setup window answers at once.
            const uint64_t padDue = std::min(PadNextRepeat(), hook_.NextEventAt());
            if (woken || closing_ || NowMicros() >= std::min(lastPump_ + kPumpMicros, padDue)) {
                PumpEvents();
            }
            woken = false;
            if (exitAsked_ || (wakeOnKey && KeystrokesArrived() != keysBefore)) break;
            const uint64_t now = NowMicros();
            if (now >= micros) break;
            const bool look =
                window_.IsOpen() && (!looked || window_.RepaintPending() || now >= blinkTurn);
            const uint64_t next = window_.NextLookAt(), snap = window_.LookSnap();
            if (look && now + snap >= next) {
                window_.Look(now);
                looked = true;
                blinkTurn = window_.NextBlinkTurn(now);
                continue;
            }
            // A look due soon before the end of the wait is made after it, by the next call.
            const uint64_t due = std::min(PadNextRepeat(), hook_.NextEventAt());
            uint64_t wake =
                std::min(look && next + snap < micros ? next : std::min(micros, blinkTurn), due);
            if (closing_) wake = std::min(wake, closedAt_ + kCloseGraceMicros);
            // A retrace wait ends at the host's frame: what the program drew for its
            // retrace is shown there anyway, and the ticks on the way come with that wake,
            // so a program that waits for every retrace wakes once a host frame.
            if (window_.IsOpen() && InRetraceWait()) wake = window_.BeatAtOrAfter(wake);
            if (wake <= now) continue;
            const uint64_t remain = wake - now;
            ++wakes_;
            if (window_.IsOpen() && wakeOnKey && remain >= 1000) {
                // A key ends this wait: sleep until the time or the next window event.
                woken = SDL_WaitEventTimeout(nullptr, int(remain / 1000)) != 0;
            } else if (raw) {
                woken = terminal_.Wait(remain);
            } else {
                // Window events wait for the end of the sleep, a frame or a tick at most.
                SleepMicros(remain);
            }
        }
        if (raw) terminal_.Leave();
    }

    void Poll() override {
        const uint64_t now = NowMicros();
        // Keys and window events between waits too, as often.
        if (now >= lastPump_ + kPumpMicros) PumpEvents();
        // A look due now is made by the wait the program comes to next, after what it
        // draws on this wake: here only one that wait would make too late.
        if (window_.IsOpen() && now >= window_.NextLookAt() + window_.LookSnap()) {
            window_.Look(now);
        }
    }

    void ModeChanged(uint8_t mode) override {
        // The game's text phases are on the terminal; the setup program's are its window.
        if (mode != kGraphicsMode && !textWindow_) {
            window_.Close();
            return;
        }
        const bool wasOpen = window_.IsOpen();
        if (!window_.Open(NowMicros())) {
            RequestExit(1);
            exitAsked_ = true;
        } else if (!wasOpen) {
            closeSent_ = false;
        }
    }

    // The window goes at once (its settings written), the terminal gets its settings back,
    // the display and the game pads are given back in order. The audio subsystem is left to
    // the end of the process, which follows at once: its teardown waits for the thread that
    // watches for new sound devices, which sleeps in steps of 100 ms and then looks at every
    // device of the host once more before it ends (66 to 90 ms with ALSA on the test
    // machine, which has no sound device; more with every device to look at), while the
    // program whose window closed lives on.
    void Shutdown() override {
        window_.Close();
        terminal_.Leave();
        SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
    }

    void DacChanged(uint8_t index) override {
        if (hook_.Active()) hook_.DacChanged(index, NowMicros());
    }

    // Text mode is on the terminal: the window shows the display only while it is open.
    bool DisplayShown() const override { return window_.IsOpen(); }
    uint64_t FramesPresented() const override { return window_.Presents(); }
    uint64_t Wakes() const override { return wakes_; }
    double FirstFrameClock() const override { return window_.FirstFrameClock(); }
    AudioSink* Audio() override { return audio_.get(); }

    // The setup program's window shows the text screen with the message first (the game's
    // is closed in text mode). The message window stands on its own, centred on the screen,
    // as over the centred window: SDL places one given a parent window off to its lower
    // right, the parent's place counted twice.
    int ShowMessage(const std::string& text, const std::vector<std::string>& buttons) override {
        if (window_.IsOpen()) {
            window_.Repaint();
            window_.Look(NowMicros());
        }
        return ShowMessageBox(nullptr, Window::Title(textWindow_), text, buttons);
    }

    // The game's text screen is on the terminal: a key it waits for there, after a notice
    // that a user without a terminal cannot read, is given by the notice's window.
    void AwaitingKey(bool reading) override {
        if (reading && !textWindow_ && !window_.IsOpen() && ShowMessageWindow()) {
            PushKeystroke(kKeyEnter, kScanEnter);
        }
    }

  private:
    void PumpEvents() {
        if (closing_) {
            // The closed setup window: Esc at every step until the dialog has ended.
            if (!Exiting() && !KeyWaiting()) PushKeystroke(kKeyEsc, kScanEsc);
            if (NowMicros() >= closedAt_ + kCloseGraceMicros) Closed();
        }
        if (window_.IsOpen() && closeAfter_ && !closeSent_ &&
            NowMicros() >= window_.OpenedAt() + closeAfter_) {
            closeSent_ = true;
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (!window_.IsOpen()) terminal_.Read();
        // The pad hook's presses first, so that this look at the host brings them.
        if (hook_.Active()) hook_.Run(NowMicros());
        // One look at the host, then the events it brought.
        lastPump_ = NowMicros();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (pads_.Handle(e) || TakeTouch(e, window_)) continue;
            switch (e.type) {
                case SDL_QUIT:
                    Closed();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Keys and buttons held now will not be seen let go.
                        keyboard_.Release();
                        pads_.Release();
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                               e.window.event == SDL_WINDOWEVENT_RESIZED ||
                               e.window.event == SDL_WINDOWEVENT_SHOWN ||
                               e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                               e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                        window_.Repaint();
                    }
                    break;
                case SDL_KEYDOWN:
                    KeyAction(keyboard_.KeyDown(e.key));
                    break;
                case SDL_KEYUP:
                    keyboard_.KeyUp(e.key);
                    break;
                case SDL_TEXTINPUT:
                    keyboard_.TextInput(e.text.text);
                    break;
                default:
                    break;
            }
        }
        PadService();
    }

    // The close button. The game ends in order, as quitting does. The setup program's
    // dialog is answered with Esc at every step instead, so it ends as a cancelled dialog
    // does, SOUNDS.CFG untouched; should it not have ended after a while, it ends anyway.
    void Closed() {
        if (!textWindow_ || (closing_ && NowMicros() >= closedAt_ + kCloseGraceMicros)) {
            RequestClose();
            exitAsked_ = true;
        } else if (!closing_) {
            closing_ = true;
            closedAt_ = NowMicros();
        }
    }

    void KeyAction(Keyboard::Action action) {
        switch (action) {
            case Keyboard::Action::ToggleFullScreen:
                window_.ToggleFullScreen();
                break;
            case Keyboard::Action::Screenshot:
                window_.SaveScreenshot();
                break;
            case Keyboard::Action::Break:
                // Ctrl+Break or Ctrl+C while the break check is on.
                RequestExit(130);
                exitAsked_ = true;
                break;
            case Keyboard::Action::None:
                break;
        }
    }

    uint64_t start_;
    bool textWindow_;
    Window window_;
    bool closing_ = false;
    uint64_t closedAt_ = 0;
    Keyboard keyboard_;
    TerminalInput terminal_;
    Gamepads pads_;
    PadHook hook_{window_};
    std::unique_ptr<AudioSink> audio_ = MakeSdlAudioSink();
    bool exitAsked_ = false;
    uint64_t wakes_ = 0;
    uint64_t lastPump_ = 0;
    static constexpr uint64_t kPumpMicros = 4000;
    uint64_t closeAfter_ = 0;
    bool closeSent_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(Program program, std::string& why) {
    // Without a display: the program's window cannot be had, said with what SDL found.
    auto refuse = [&](const std::string& found) -> std::unique_ptr<Backend> {
        why = program == Program::Game ? "there is no display for the game's window" + found +
                                             "; start the game from a desktop session"
                                       : "there is no display for the setup window" + found;
        return nullptr;
    };
    // Our own SIGINT, SIGTERM and SIGHUP handling runs the exit procedures.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    UseComposeCache();
    bool started;
    {
        // The display libraries' own lines while SDL looks for a display stay unsaid.
        QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) return refuse("");
    // SDL's offscreen and dummy drivers show nothing: a window there would be a program
    // running unseen. They serve only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_Quit();
        return refuse(std::string(" (SDL found only its ") + driver +
                      " video driver, which shows nothing)");
    }
    // Game pads are welcome, not needed: without the subsystem the game plays without them.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    ResetPad();
    auto backend = std::make_unique<SdlBackend>(program);
    std::string error;
    if (!backend->LoadPadHook(error)) {
        // The hook's script is in the headless contract's language, and fails as there.
        std::fprintf(stderr, "%s\n", error.c_str());
        SDL_Quit();
        _exit(kHeadlessRefused);
    }
    return backend;
}

}  // namespace pc
