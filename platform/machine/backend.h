// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The inside of the stand-in PC: the interface between the machine core (pc.cpp and its
// siblings) and the backends that show it on a host. Not for the programs: they use pc.h.
//
// Owns: the Backend interface and the machine's clock. Used by: platform/ only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace pc {

class AudioSink;

// A backend shows the machine on a host and moves its clock.
class Backend {
  public:
    virtual ~Backend() = default;
    // The machine clock in microseconds since Boot (virtual when headless).
    virtual uint64_t NowMicros() = 0;
    // Lets time pass until `micros`, handling host events (keys into the keyboard buffer,
    // window events, presenting frames) meanwhile. May return early when a key arrives and
    // `wakeOnKey` is set.
    virtual void WaitUntil(uint64_t micros, bool wakeOnKey) = 0;
    // A short look at the host without waiting (events, presenting, script commands).
    virtual void Poll() = 0;
    // The BIOS mode set happened (open or close the window, redraw the text screen).
    virtual void ModeChanged(uint8_t mode) = 0;
    // The program ends: give the host back (window, terminal state).
    virtual void Shutdown() = 0;

    // DAC entry `index` has just changed its colour (its third component arrived and
    // differed). Lets a scripted host react to palette effects.
    virtual void DacChanged(uint8_t /*index*/) {}
    // The program looks for a keystroke and the buffer is empty: `reading` when it cannot
    // go on without one (ReadKey), else it only tests (KeyPressed, Halt). Lets a scripted
    // host end a run whose input is used up.
    virtual void AwaitingKey(bool /*reading*/) {}
    // True when the host's clock is itself the program's time (ProgramMicros): it moves only
    // inside waits, as the headless host's does.
    virtual bool ClockIsProgramTime() const { return false; }
    // Whether the display the program draws on is shown on the host now. The sdl host shows
    // text mode on the terminal, so the text screen's palette and its retrace are seen by
    // nobody there: a fade of it need not be waited for.
    virtual bool DisplayShown() const { return true; }
    // Frames shown on the host so far, and the wall-clock time (CLOCK_REALTIME, seconds) of
    // the first, 0 before it (for KVRA_STATS).
    virtual uint64_t FramesPresented() const { return 0; }
    virtual double FirstFrameClock() const { return 0; }
    // Where the audio output goes; nullptr for a host without one (the output is silent).
    virtual AudioSink* Audio() { return nullptr; }
    // A message window on the host's desktop (see BeginMessage), titled as the program's
    // window: its text (UTF-8 lines) and its buttons, the first of which Esc and closing the
    // window answer, the last Enter. Returns the button chosen, or -1 when the host has no
    // such window (the default).
    virtual int ShowMessage(const std::string& /*text*/,
                            const std::vector<std::string>& /*buttons*/) {
        return -1;
    }
};

// The backend chosen at Boot.
Backend& CurrentBackend();
uint64_t NowMicros();

// The message begun since the program's last message window (BeginMessage), shown now in
// the host's message window where standard error is no terminal; ends the message either
// way. True when the window was shown (its button answered it). For a backend whose program
// waits for a key in text mode while the text screen is not shown.
bool ShowMessageWindow();
// A message of the host's own that ends the program (its line already on standard error):
// shown in the host's message window too where standard error is no terminal.
void ShowHostMessage(const std::string& text);
// A console message's words as its window shows them: UTF-8 lines, without the carriage
// returns and the bell, tabs as blanks, no blank lines or blanks around them.
std::string MessageWindowText(std::string_view cp437);

// Backends put keystrokes into the BIOS buffer through this; false when it is full.
// An ordinary key has its character code and its scan code; an extended key has
// character code 0.
bool PushKeystroke(uint8_t character, uint8_t scan);

// What a backend shows: the DAC as 768 bytes of 6-bit levels (entry order), the DAC entry
// that a text-mode colour 0..15 is drawn with (the attribute controller's map: 0..5, 20, 7,
// 56..63), and the BIOS cursor.
const uint8_t* DacTable();
uint8_t TextColourDacIndex(uint8_t colour);
void CursorPosition(uint8_t& column, uint8_t& row);

// Asks the machine to end the program with `code` at the next platform call: the exit
// procedures run first. For the window's close button, signals and the headless limits;
// a backend returns from WaitUntil soon after asking. The first request wins.
void RequestExit(int code);
// The window's close button: an orderly end (exit code 0) at the next platform call, during
// which HostClosing() is true. The first request wins.
void RequestClose();
// The time of day at the start of the run, from a replayed run's input script; and the
// form both it and KVRA_CLOCK give it in, HH:MM:SS.CC (false when the text is not that).
void SetStartClock(const TimeOfDay& start);
bool ParseClock(const char* text, TimeOfDay& time);
// True from the moment the exit procedures start: a backend then stops acting on input.
bool Exiting();
// The console's break check (SetBreakCheck): while on, Ctrl+C or Ctrl+Break at the host's
// keyboard ends the program; while off, Ctrl+C is the key code 3 and Ctrl+Break nothing.
bool BreakCheck();

}  // namespace pc

namespace pc {
// The backends, made at Boot by KVRA_HOST. A maker returns nullptr when its host cannot be
// had (no display, no terminal); Boot then says why and ends. The sdl maker may add to that
// why in `why`, a parenthesis beginning with a space. The web host is the only one of the
// browser build, which has no other.
std::unique_ptr<Backend> MakeSdlBackend(Program program, std::string& why);
std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeTerminalBackend();
std::unique_ptr<Backend> MakeWebBackend();
}  // namespace pc
