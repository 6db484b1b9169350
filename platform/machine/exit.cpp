// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The program's end: the exit procedures, the signals and the host's requests to end, the
// break check, KVRA_STATS's figures, and the last steps every way out takes.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/machine/audio.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "platform/pc.h"

namespace pc {

namespace {

std::vector<ExitProc> exitProcs;
bool exiting = false;
bool finished = false;
int requestedExit = -1;
bool hostClosing = false;
volatile std::sig_atomic_t pendingSignal = 0;
// When the pending signal came, in seconds of the monotonic clock (read in the handler,
// where clock_gettime is safe; a second is fine enough for the rule below).
volatile std::sig_atomic_t pendingSince = 0;
bool breakCheck = true;

FILE* statsFile = nullptr;
timespec wallStart;
// When the host asked the program to close (CLOCK_REALTIME, seconds; 0: it did not), for
// KVRA_STATS: a bench reads the time from there to the end of the process.
double closeClock = 0;

double RealClock() {
    timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    return double(real.tv_sec) + real.tv_nsec / 1e9;
}

// SIGINT, SIGTERM and SIGHUP are the host asking the program to end, like the window's close
// button: they always run the exit procedures, whatever the break check says, because a
// program that cannot be stopped from outside is worse than one that can (the break check
// is about Ctrl+C and Ctrl+Break typed to the program; a terminal that is read raw delivers
// those as keys, not as signals). The handler only notes the signal; the next platform call
// acts on it, on the program's own thread. Another signal soon after is the same request
// (timeout(1) signals the program and then its whole group, a session's end sends SIGHUP and
// SIGTERM together): ending at once then would lose what the exit procedures keep, the name
// being entered among them. Only one that comes when the first has waited its grace, from a
// program that seems stuck, ends at once.
constexpr std::sig_atomic_t kSignalGraceSeconds = 2;

std::sig_atomic_t MonotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::sig_atomic_t(now.tv_sec);
}

void OnSignal(int signal) {
    if (pendingSignal) {
        if (MonotonicSeconds() - pendingSince < kSignalGraceSeconds) return;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    pendingSince = MonotonicSeconds();
    pendingSignal = signal;
}

void RunExitProcs() {
    exiting = true;
    // Each procedure is taken off the list before it runs, so one that ends the program
    // itself (or fails) does not run again: the rest still run, once.
    while (!exitProcs.empty()) {
        const ExitProc proc = exitProcs.back();
        exitProcs.pop_back();
        proc();
    }
}

void WriteStats() {
    if (!statsFile) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double wallMs =
        (now.tv_sec - wallStart.tv_sec) * 1e3 + (now.tv_nsec - wallStart.tv_nsec) / 1e6;
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                         usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    std::fprintf(statsFile,
                 "machine-ms %.3f\nwall-ms %.3f\ncpu-ms %.3f\nticks %llu\nretrace-waits "
                 "%llu\nretraces-unseen %llu\nframes-presented %llu\nwakes %llu\nmax-rss-kb %ld\n",
                 CurrentBackend().NowMicros() / 1e3, wallMs, cpuMs,
                 static_cast<unsigned long long>(TicksServiced()),
                 static_cast<unsigned long long>(RetraceWaits()),
                 static_cast<unsigned long long>(UnseenRetraces()),
                 static_cast<unsigned long long>(CurrentBackend().FramesPresented()),
                 static_cast<unsigned long long>(CurrentBackend().Wakes()), usage.ru_maxrss);
    if (const double first = CurrentBackend().FirstFrameClock(); first > 0) {
        // Against a clock read before the exec this gives the start-up time as a player
        // waits it; from Boot it leaves out loading the program.
        const double sinceBoot = first - RealClock() + wallMs / 1e3;
        std::fprintf(statsFile, "first-frame-ms %.3f\nfirst-frame-clock %.6f\n", sinceBoot * 1e3,
                     first);
    }
    if (closeClock > 0) std::fprintf(statsFile, "close-clock %.6f\n", closeClock);
    std::fclose(statsFile);
    statsFile = nullptr;
}

[[noreturn]] void Finish(int code) {
    // The program's own end (not the host's close or a signal) shows what it had to say.
    if (requestedExit < 0) ShowMessageWindow();
    if (!finished) {
        finished = true;
        AudioShutdown();
        CurrentBackend().Shutdown();
    }
    char event[32];
    std::snprintf(event, sizeof event, "exit %d", code);
    Trace(event);
    WriteStats();
    CloseTrace();
    CloseRecord();
    EndConsole();
    std::fflush(stdout);
    std::fflush(stderr);
    // Straight out: the hosts' threads and the programs' globals need no destructors.
    _exit(code & 0xFF);
}

}  // namespace

void ResetExit() {
    clock_gettime(CLOCK_MONOTONIC, &wallStart);
    exitProcs.clear();
    exiting = finished = false;
    requestedExit = -1;
    hostClosing = false;
    closeClock = 0;
    pendingSignal = 0;
    breakCheck = true;
}

bool OpenStats(const char* path) {
    if (statsFile) std::fclose(statsFile);
    statsFile = nullptr;
    if (!path || !*path) return true;
    statsFile = std::fopen(path, "w");
    return statsFile != nullptr;
}

void InstallSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A file size limit makes a write fail (a disk write error) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
}

void AddExitProc(ExitProc proc) {
    if (proc) exitProcs.push_back(proc);
}

void RemoveExitProc(ExitProc proc) {
    // The latest one installed: a procedure chained twice is taken off as often.
    for (auto it = exitProcs.rbegin(); it != exitProcs.rend(); ++it) {
        if (*it == proc) {
            exitProcs.erase(std::next(it).base());
            return;
        }
    }
}

void Exit(int code) {
    RunExitProcs();
    Finish(code);
}

void RuntimeError(int code, std::string_view place) {
    RunExitProcs();
    BeginMessage();
    ConsoleWrite("Runtime error " + std::to_string(code) + " at " + std::string(place) + ".\r\n");
    Finish(code);
}

void RequestExit(int code) {
    if (requestedExit < 0) requestedExit = code;
}

void RequestClose() {
    if (requestedExit >= 0) return;
    requestedExit = 0;
    hostClosing = true;
    if (statsFile) closeClock = RealClock();
    RecordExitRequest(ArrivalMicros(), KeyLooksSinceWait(), "close");
}

bool HostClosing() {
    return hostClosing;
}

bool Exiting() {
    return exiting;
}

void ActOnExitRequest() {
    if (exiting) return;
    if (pendingSignal && requestedExit < 0) {
        const int signal = pendingSignal;
        requestedExit = 128 + signal;
        // The session going away closes the program, as its window's close button does;
        // an interrupt (Ctrl+C at the terminal) is no close.
        hostClosing = signal == SIGTERM || signal == SIGHUP;
        RecordExitRequest(ArrivalMicros(), KeyLooksSinceWait(),
                          signal == SIGTERM  ? "signal TERM"
                          : signal == SIGHUP ? "signal HUP"
                                             : "signal INT");
    }
    if (requestedExit >= 0) Exit(requestedExit);
}

void SetBreakCheck(bool on) {
    breakCheck = on;
}
bool BreakCheck() {
    return breakCheck;
}

}  // namespace pc
