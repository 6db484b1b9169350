// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's own seams between its sources (boot.cpp: power and the trace; exit.cpp: the
// program's end; console.cpp: the console and its messages; textscreen.cpp: the teletype;
// runtime.cpp: the time of day; video.cpp: memories, DAC, ports, retrace, mode set;
// timer.cpp: vectors, ticks, waits, keyboard, speaker; pad.cpp: what the program set a pad
// to type; files.cpp: files and their system calls). Not for the programs, not for the
// hosts: they have pc.h and backend.h.
//
// Owns nothing; the state lives in the source that declares it here. Used by:
// platform/machine/ (and the machine's unit tests).
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace pc {

// What the previous platform call was: a polling loop (KeyPressed finding nothing, or the
// retrace bit read again unchanged) is told apart from a single test, so that such a loop
// waits for the next event instead of burning a core or, headless, standing still in time.
enum class LastCall : uint8_t { Other, KeyTestEmpty, RetraceRead };
extern LastCall lastCall;

// True while WaitFor runs (InWait in backend.h).
extern bool inWait;

// The prologue of every call in which time may pass: a look at the host, then acting on an
// exit request and giving the timer handler every tick that has fallen due.
void Service();
// Ends the program when a backend or a signal asked for it (not while already ending).
void ActOnExitRequest();
// Waits until the clock reaches `micros` (or, with `wakeOnKey`, a keystroke arrives),
// calling the timer handler for each tick on the way. `programMicros` is where the wait
// ends in the program's time (see ProgramMicros): `micros` itself for a wait for a moment
// of the clock (a tick, a retrace, a delay's end), or a moment of its own for a wait whose
// length is the host's (the key test's millisecond).
constexpr uint64_t kSameAsHost = ~uint64_t(0);
void WaitFor(uint64_t micros, bool wakeOnKey, uint64_t programMicros = kSameAsHost);
// WaitFor for a retrace: the wait a host may end at its own next frame (InRetraceWait).
void WaitForRetrace(uint64_t micros);
// The program's time: the machine clock as a run whose computing took no time would have
// it here, that is where the last wait ended (at its end, or at the keystroke that woke it).
// The headless host's clock is that run, so there the two are the same; a host on real time
// runs a little ahead of it. A replayed run meets its keystrokes, and reads the time of day,
// at the program's time.
uint64_t ProgramMicros();
// The program's time of something that arrives from the host now (a keystroke, a request
// to end): inside a wait, the clock held within that wait; between waits, where the last
// one ended. Between waits the program's time stands still, so what arrives there is placed
// by the key tests that found nothing since the last wait (KeyLooksSinceWait).
uint64_t ArrivalMicros();
// Time of the next tick that will reach the handler.
uint64_t NextTickMicros();
// Ticks given to the handler since Boot.
uint64_t TicksServiced();

// Retrace timing: 70 frames a second, the retrace the last 1400 us of each.
uint64_t FrameEndMicros(uint64_t micros);
bool InRetrace(uint64_t micros);

// Power-on state of the sources (called by Boot, and by the unit tests' fresh machine).
void ResetVideo();
void ResetTimer();
void ResetFiles();
void ResetPadSettings();
void ResetPointer();
void ResetConsole();
// The program's end: the exit procedures, requests and signals as at power-on, and the
// clock of the statistics started.
void ResetExit();

// Boot's steps: the program it booted, KVRA_STATS's file (false when it cannot be written;
// none for an empty path), the handlers of the signals that end the program, and the time
// of day the machine starts at (noon on a host with a virtual clock, SetStartClock).
Program BootedProgram();
bool OpenStats(const char* path);
void InstallSignalHandlers();
constexpr TimeOfDay kNoon = {12, 0, 0, 0};
const TimeOfDay& StartClock();
// The program's last steps: the trace closed, the console's colour given back.
void CloseTrace();
void EndConsole();

// The BIOS teletype: one byte of console output into the text memory at the cursor, in
// `attribute` (a bell sounds nothing there; the screen scrolls at its bottom).
void Teletype(uint8_t c, uint8_t attribute);

// The directory entry of the current folder that the file name means: the exact spelling if
// it is there, else the first (in byte order) that differs only in the case of letters. 0
// when found, 2 when there is none, else the DOS code of the listing's failure.
int FindOnDisk(std::string_view name, std::string& onDisk);

// The file layer's system calls whose failures no test can bring about on demand: a close
// interrupted after the data reached the disk, a folder listing refused, a rename that a
// signal interrupts, a folder's flush that fails, a name that cannot be looked up. The
// real ones unless a unit test puts failing ones in; ResetFiles puts the real ones back.
struct FileSystemCalls {
    int (*closeFile)(int descriptor);
    DIR* (*openFolder)(const char* path);
    int (*renameFile)(const char* from, const char* to);
    int (*syncFolder)(int descriptor);
    int (*statName)(const char* path, struct stat* st);
};
extern const FileSystemCalls kRealFileSystemCalls;
extern FileSystemCalls fileSystemCalls;

// Figures for KVRA_STATS: retrace waits so far, and those of them let pass without waiting
// because the display was not shown on the host.
uint64_t RetraceWaits();
uint64_t UnseenRetraces();

}  // namespace pc
