// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/terminal/tty.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace pc::terminal {

namespace {

// ---- State shared with the signal handlers ----------------------------------------------

termios savedTermios;
volatile std::sig_atomic_t termiosSaved = 0;
volatile std::sig_atomic_t rawActive = 0;
volatile std::sig_atomic_t alternateActive = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

// A hang-up gives the terminal back and is then the machine's to act on, as a request to
// end (its exit code tells the hang-up); a stop gives the terminal back until the program
// continues; a crash gives it back before the default action.
struct sigaction machineHangUp = {};

void OnHangUp(int signal) {
    Restore();
    if (machineHangUp.sa_handler != SIG_DFL && machineHangUp.sa_handler != SIG_IGN) {
        machineHangUp.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnStop(int) {
    const int wasAlternate = alternateActive;
    Restore();
    continued = wasAlternate ? 2 : 1;
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);
}

void OnContinue(int) {
    resized = 1;
    if (continued == 0) continued = 1;
}

void OnResize(int) {
    resized = 1;
}

void OnCrash(int signal) {
    Restore();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= std::size_t(n);
    }
}

void WriteText(const char* text) {
    WriteAll(text, std::strlen(text));
}

// Only async-signal-safe calls, for the handlers above.
void Restore() {
    if (alternateActive) {
        WriteText("\x1b[0m\x1b[?25h\x1b[?1049l");
        alternateActive = 0;
    }
    if (rawActive && termiosSaved) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
        rawActive = 0;
    }
}

bool EnterRaw() {
    if (!termiosSaved) return false;
    termios raw = savedTermios;
    // No echo, no line editing, no signals from the keyboard (Ctrl+C and Ctrl+Z arrive as
    // keys, as on the PC); output processing stays on, so console lines still end well.
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
    rawActive = 1;
    return true;
}

bool SaveAndEnterRaw() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return false;
    termiosSaved = 1;
    return EnterRaw();
}

void EnterAlternate() {
    WriteText("\x1b[?1049h\x1b[?25l\x1b[2J");
    alternateActive = 1;
}

void LeaveAlternate() {
    if (!alternateActive) return;
    WriteText("\x1b[0m\x1b[?25h\x1b[?1049l");
    alternateActive = 0;
}

bool AlternateActive() {
    return alternateActive;
}

void InstallHandlers() {
    InstallHandler(SIGWINCH, &OnResize, 0);
    InstallHandler(SIGCONT, &OnContinue, 0);
    InstallHandler(SIGTSTP, &OnStop, 0);
    sigaction(SIGHUP, nullptr, &machineHangUp);
    InstallHandler(SIGHUP, &OnHangUp, 0);
    for (int signal : {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        InstallHandler(signal, &OnCrash, SA_RESETHAND);
    }
    std::atexit(&Restore);
}

void RemoveHandlers() {
    for (int signal : {SIGWINCH, SIGCONT, SIGTSTP, SIGHUP}) std::signal(signal, SIG_DFL);
}

bool TakeResized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

int TakeContinued() {
    const int was = continued;
    continued = 0;
    return was;
}

void ReinstallStopHandler() {
    InstallHandler(SIGTSTP, &OnStop, 0);
}

}  // namespace pc::terminal
