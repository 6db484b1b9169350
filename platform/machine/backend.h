// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's side toward its hosts: the Backend interface a host implements, what a host
// may ask of the machine and call back, and the form of the host table that the build fills
// (platform/hosts/hosts.cpp). Not for the programs: they use pc.h.
//
// Owns: the Backend interface, the backend Boot made, the program's name. Used by: the
// machine (platform/machine/) and the hosts (platform/hosts/).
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
    // The times the host's thread slept and woke again in the machine's waits (for
    // KVRA_STATS; 0 for a host that never sleeps).
    virtual uint64_t Wakes() const { return 0; }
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
// Keystrokes put into the buffer since Boot (also those dropped by a full buffer); whether
// a code waits to be read is pc.h's KeyWaiting.
uint64_t KeystrokesArrived();
// True while the machine waits (inside WaitUntil): a look at the host then is part of the
// same call, not a new one. And the key tests that found nothing since the last wait
// ended (0 inside a wait), by which a record places what arrives between waits.
bool InWait();
int KeyLooksSinceWait();
// True while the machine waits for a retrace (the end of a frame of the program's display).
// What the program drew is shown at the host's next frame, not at the program's retrace, so
// a host may end such a wait at its own next frame instead of at the retrace itself: a
// program that waits for every retrace then wakes once a host frame, the timer's ticks that
// fell due on the way given to it at that wake, in their order. The program's time (where
// the wait ends for the program, its frames counted from it) is the same either way. Not
// while the speaker sounds: its switchings are placed by the clock.
bool InRetraceWait();

// A press of the pointing device at a place of the picture, given as fractions of its 4:3
// area (0 up to 1 across and down from its top left corner, as the host fits the picture);
// the machine hands it to the program's handler in the screen's own coordinates. A place
// outside the area is no press. And whether the program reads typed text now.
void PointerPressed(double across, double down);
bool TextEntry();
// The middle of place (x, y) of the screen's own grid (pixels, or cells in text mode) as
// such fractions, for a press a test script makes there.
void PointerPlace(int x, int y, double& across, double& down);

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

// ---- The program's name --------------------------------------------------------------------

// The program's own name (kvra, setup), the name a command line's argv[0] goes by (its last
// part; the own name when it is empty), and the name the booted program goes by, in its
// messages, its help and its version line, so that what it tells the user to run is what
// the user can type.
const char* OwnName(Program program);
std::string CommandName(const char* argv0, Program program);
const std::string& ProgramName();

// ---- The host table ------------------------------------------------------------------------

// A host the build has, as a source port lists its compiled-in sound modules: the table is
// the build's (platform/hosts/hosts.cpp, compiled with the hosts each program links), and
// Boot loops over it.
struct Host {
    const char* name;  // as KVRA_HOST names it
    // Makes the host's backend for the program; nullptr when it cannot be had here (no
    // display, no terminal, a script that cannot be used), with the sentence that says why
    // in `why`.
    std::unique_ptr<Backend> (*make)(Program program, std::string& why);
    int refusedCode;  // the exit code then: 1 nothing to show the program on, or 123
    // Taken without KVRA_HOST, by the game and by setup, in the table's order.
    bool taken[2];
    // When none of a program's own can be had: what this one lacks and where the user may
    // start the program instead, in setup's words (the one program that takes two).
    const char* lacks;
    const char* startFrom;
    // Its clock is virtual: the time of day starts at noon (unless KVRA_CLOCK says when).
    bool fixedTimeOfDay;
};
struct HostTable {
    const Host* hosts;
    int count;
    // Takes the command line, which shapes only the host around the program (--help,
    // --version and the window's options): first thing in Boot. It ends the process itself
    // for --help, --version and bad arguments.
    void (*takeCommandLine)(Program program, int argc, char** argv);
};
extern const HostTable kHostTable;

}  // namespace pc
