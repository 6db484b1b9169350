// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal backend: shows the machine's 80x25 colour text screen in the terminal it was
// started from, and reads the keyboard from it raw. The setup program's host by default.
//
// The screen is drawn in the terminal's alternate screen with ANSI colours and the code
// page 437 characters as their Unicode forms, from the text memory, the text colours of the
// DAC and the BIOS cursor, whenever time passes and something changed. The alternate screen
// is entered when the program first draws into a cleared text screen and left again at the
// next mode set, so that what the program then writes to the console (its final lines, an
// error report) stays on the terminal's own screen after the program ends.
//
// Keys: escape sequences become extended keys (character 0 and the scan code); a lone Esc
// is told from the start of a sequence by a short wait for the rest.
//
// Owns: the terminal's saved settings, restored on Shutdown and on every way out that does
// not pass through it (hang-up, stop, a crash). Used by: Boot, for KVRA_HOST=terminal.
#include "platform/hosts/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/hosts/sdlaudio/audio_device.h"
#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr int kColumns = 80, kRows = 25;
// How long the rest of an escape sequence may take to arrive: a terminal sends a whole
// sequence at once, a person cannot type Esc and [ that fast.
constexpr uint64_t kEscapeWaitMicros = 50000;

// ---- State shared with the signal handlers ----------------------------------------------

termios savedTermios;
volatile std::sig_atomic_t termiosSaved = 0;
volatile std::sig_atomic_t rawActive = 0;
volatile std::sig_atomic_t alternateActive = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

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

// Gives the terminal back: the main screen, a visible cursor, plain colours and the
// settings it had. Only async-signal-safe calls, for the handlers below.
void RestoreTerminal() {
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

// A hang-up gives the terminal back and is then the machine's to act on, as a request to
// end (its exit code tells the hang-up); a stop gives the terminal back until the program
// continues; a crash gives it back before the default action.
struct sigaction machineHangUp = {};

void OnHangUp(int signal) {
    RestoreTerminal();
    if (machineHangUp.sa_handler != SIG_DFL && machineHangUp.sa_handler != SIG_IGN) {
        machineHangUp.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnStop(int) {
    const int wasAlternate = alternateActive;
    RestoreTerminal();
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
    RestoreTerminal();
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

// ---- Colours, characters and keys ---------------------------------------------------------

// The PC's colour numbers (blue 1, red 4) in ANSI order (red 1, blue 4).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The scan code of a CSI sequence's final byte or "~" number; 0 for one we do not know.
uint8_t ScanOfSequence(char final, int number) {
    switch (final) {
        case 'A':
            return kScanUp;
        case 'B':
            return kScanDown;
        case 'C':
            return kScanRight;
        case 'D':
            return kScanLeft;
        case 'H':
            return kScanHome;
        case 'F':
            return kScanEnd;
        case 'P':  // F1 .. F4
        case 'Q':
        case 'R':
        case 'S':
            return uint8_t(kScanF1 + (final - 'P'));
        case 'Z':
            return kScanTab;  // Shift+Tab
        case '~':
            switch (number) {
                case 1:
                case 7:
                    return kScanHome;
                case 2:
                    return kScanIns;
                case 3:
                    return kScanDel;
                case 4:
                case 8:
                    return kScanEnd;
                case 5:
                    return kScanPgUp;
                case 6:
                    return kScanPgDn;
                case 11:  // F1 .. F5
                case 12:
                case 13:
                case 14:
                case 15:
                    return uint8_t(kScanF1 + number - 11);
                case 17:  // F6 .. F10
                case 18:
                case 19:
                case 20:
                case 21:
                    return uint8_t(kScanF1 + 5 + number - 17);
                case 23:
                    return kScanF11;
                case 24:
                    return kScanF12;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

class TerminalBackend : public Backend {
  public:
    TerminalBackend() {
        clock_gettime(CLOCK_MONOTONIC, &start_);
        const char* colourTerm = std::getenv("COLORTERM");
        trueColour_ = colourTerm && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                     std::strcmp(colourTerm, "24bit") == 0);
        InstallHandler(SIGWINCH, &OnResize, 0);
        InstallHandler(SIGCONT, &OnContinue, 0);
        InstallHandler(SIGTSTP, &OnStop, 0);
        sigaction(SIGHUP, nullptr, &machineHangUp);
        InstallHandler(SIGHUP, &OnHangUp, 0);
        for (int signal : {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
            InstallHandler(signal, &OnCrash, SA_RESETHAND);
        }
        std::atexit(&RestoreTerminal);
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
            if (Decode(NowMicros()) && wakeOnKey) return;
            const uint64_t now = NowMicros();
            if (now >= micros || Exiting()) return;
            uint64_t until = micros;
            if (!pending_.empty() && pending_[0] == '\x1b') {
                until = std::min(until, escapeSince_ + kEscapeWaitMicros);
            }
            const uint64_t wait = until > now ? until - now : 0;
            if (!ReadInput(wait)) return;  // a signal: let the machine act on it
            if (Decode(NowMicros()) && wakeOnKey) return;
        }
    }

    void Poll() override {
        Refresh();
        ReadInput(0);
        Decode(NowMicros());
    }

    void ModeChanged(uint8_t mode) override {
        mode_ = mode;
        // The screen was cleared: the picture leaves the terminal, and what the program
        // writes to the console from now on goes to the terminal's own screen.
        std::fflush(stdout);
        if (alternateActive) {
            WriteText("\x1b[0m\x1b[?25h\x1b[?1049l");
            alternateActive = 0;
        }
        drawn_ = false;
    }

    void Shutdown() override {
        if (shut_) return;
        shut_ = true;
        std::fflush(stdout);
        RestoreTerminal();
        // A terminal that grew for the text screen gets its own size back.
        int width, height;
        if (grewFromWidth_ > 0 && TerminalSize(width, height) &&
            (width != grewFromWidth_ || height != grewFromHeight_)) {
            char request[32];
            std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", grewFromHeight_,
                          grewFromWidth_);
            WriteText(request);
        }
        for (int signal : {SIGWINCH, SIGCONT, SIGTSTP, SIGHUP}) std::signal(signal, SIG_DFL);
    }

    uint64_t FramesPresented() const override { return frames_; }
    // The host's audio device, as in the sdl host: the text screen has no sound of its own.
    AudioSink* Audio() override { return audio_.get(); }

    bool Start() {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return false;
        termiosSaved = 1;
        if (!EnterRaw()) return false;
        AskForRoom();
        return true;
    }

  private:
    static bool TerminalSize(int& width, int& height) {
        winsize size = {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
        width = size.ws_col;
        height = size.ws_row;
        return true;
    }

    // A terminal smaller than the text screen is first asked to grow, with the xterm
    // window-size request that many terminals follow; only if it stays small does the
    // screen say how big it must be.
    void AskForRoom() {
        int width, height;
        if (!TerminalSize(width, height) || (width >= kColumns && height >= kRows)) return;
        char request[32];
        std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(height, kRows),
                      std::max(width, kColumns));
        WriteText(request);
        grewFromWidth_ = width;
        grewFromHeight_ = height;
        for (int i = 0; i < kGrowWaits; ++i) {
            usleep(kGrowWaitMicros);
            if (TerminalSize(width, height) && width >= kColumns && height >= kRows) return;
        }
    }
    static constexpr int kGrowWaits = 20;
    static constexpr useconds_t kGrowWaitMicros = 25000;
    int grewFromWidth_ = 0, grewFromHeight_ = 0;

    // ---- Drawing ---------------------------------------------------------------------

    static bool ScreenIsClear(const uint8_t* text) {
        for (int i = 0; i < kColumns * kRows * 2; i += 2) {
            if (text[i] != ' ' || text[i + 1] != 0x07) return false;
        }
        return true;
    }

    void Refresh() {
        if (shut_) return;
        if (continued) {
            // Back from a stop: the terminal was given back meanwhile.
            const bool wasAlternate = continued == 2;
            continued = 0;
            InstallHandler(SIGTSTP, &OnStop, 0);
            EnterRaw();
            if (wasAlternate) EnterAlternate();
            drawn_ = false;
        }
        if (resized) {
            resized = 0;
            drawn_ = false;
        }
        const uint8_t* text = TextMemory();
        if (!alternateActive) {
            if (mode_ == 3 && ScreenIsClear(text)) return;
            EnterAlternate();
        }
        uint8_t column, row;
        CursorPosition(column, row);
        if (drawn_ && std::memcmp(text, shown_, sizeof shown_) == 0 && column == cursorColumn_ &&
            row == cursorRow_ && !DacDiffers()) {
            return;
        }
        Draw(text, column, row);
    }

    void EnterAlternate() {
        std::fflush(stdout);
        WriteText("\x1b[?1049h\x1b[?25l\x1b[2J");
        alternateActive = 1;
        drawn_ = false;
    }

    bool DacDiffers() const {
        return trueColour_ && std::memcmp(DacTable(), shownDac_, sizeof shownDac_) != 0;
    }

    void AppendColour(std::string& out, uint8_t attribute) const {
        const int foreground = attribute & 0x0F;
        const int background = (attribute >> 4) & 0x07;
        char buffer[64];
        if (trueColour_) {
            const uint8_t* dac = DacTable();
            const uint8_t* f = dac + 3 * TextColourDacIndex(uint8_t(foreground));
            const uint8_t* b = dac + 3 * TextColourDacIndex(uint8_t(background));
            auto level = [](uint8_t c) { return (c << 2) | (c >> 4); };
            std::snprintf(buffer, sizeof buffer, "\x1b[0;%s38;2;%d;%d;%d;48;2;%d;%d;%dm",
                          attribute & 0x80 ? "5;" : "", level(f[0]), level(f[1]), level(f[2]),
                          level(b[0]), level(b[1]), level(b[2]));
        } else {
            // Bright foregrounds are the high-intensity colours; the background's fourth
            // bit makes the character blink, as on the PC.
            const int f = (foreground & 8 ? 90 : 30) + kAnsiOrder[foreground & 7];
            std::snprintf(buffer, sizeof buffer, "\x1b[0;%s%d;%dm", attribute & 0x80 ? "5;" : "", f,
                          40 + kAnsiOrder[background]);
        }
        out += buffer;
    }

    void Draw(const uint8_t* text, uint8_t column, uint8_t row) {
        int width = kColumns, height = kRows;
        TerminalSize(width, height);
        std::string out = "\x1b[?25l\x1b[0m";
        if (width < kColumns || height < kRows) {
            // Half a screen would be a broken picture: say what is needed instead.
            char message[160];
            std::snprintf(message, sizeof message,
                          "The text screen needs a terminal of at least %dx%d; this one is "
                          "%dx%d. Make it larger, or press Esc to cancel.",
                          kColumns, kRows, width, height);
            out += "\x1b[2J\x1b[H";
            out += message;
        } else {
            const int left = (width - kColumns) / 2, top = (height - kRows) / 2;
            if (!drawn_ || width != width_ || height != height_) out += "\x1b[2J";
            int attribute = -1;
            char move[48];  // room for a move to any two ints and the cursor shown
            for (int r = 0; r < kRows; ++r) {
                std::snprintf(move, sizeof move, "\x1b[%d;%dH", top + r + 1, left + 1);
                out += move;
                for (int c = 0; c < kColumns; ++c) {
                    const uint8_t ch = text[(r * kColumns + c) * 2];
                    const uint8_t at = text[(r * kColumns + c) * 2 + 1];
                    if (at != attribute) {
                        AppendColour(out, at);
                        attribute = at;
                    }
                    out += Cp437ToUtf8(ch);
                }
            }
            out += "\x1b[0m";
            if (column < kColumns && row < kRows) {
                std::snprintf(move, sizeof move, "\x1b[%d;%dH\x1b[?25h", top + row + 1,
                              left + column + 1);
                out += move;
            }
        }
        WriteAll(out.data(), out.size());
        std::memcpy(shown_, text, sizeof shown_);
        std::memcpy(shownDac_, DacTable(), sizeof shownDac_);
        cursorColumn_ = column;
        cursorRow_ = row;
        width_ = width;
        height_ = height;
        drawn_ = true;
        ++frames_;
    }

    // ---- Keys ----------------------------------------------------------------------------

    // Waits up to `micros` for input and appends what came; false when a signal came first.
    bool ReadInput(uint64_t micros) {
        if (eof_) {
            if (micros > 0) {
                timespec pause = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
                if (nanosleep(&pause, nullptr) != 0) return false;
            }
            return true;
        }
        pollfd fd = {STDIN_FILENO, POLLIN, 0};
        const timespec timeout = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
        const int ready = ppoll(&fd, 1, &timeout, nullptr);
        if (ready < 0) return errno != EINTR;
        if (ready == 0) return true;
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0) return errno != EINTR;
        if (n == 0 || (fd.revents & (POLLHUP | POLLERR))) {
            // The terminal is gone: nobody can answer the program any more.
            eof_ = true;
            if (n == 0) RequestExit(0);
            return true;
        }
        if (pending_.empty() && buffer[0] == '\x1b') escapeSince_ = NowMicros();
        pending_.append(buffer, std::size_t(n));
        return true;
    }

    void Push(uint8_t character, uint8_t scan) {
        if (!Exiting()) PushKeystroke(character, scan);
        pushed_ = true;
    }

    // Turns the pending bytes into keystrokes; true when at least one was pushed. An
    // incomplete sequence stays pending until the rest arrives or its wait is over.
    bool Decode(uint64_t now) {
        pushed_ = false;
        while (!pending_.empty()) {
            const std::size_t used = DecodeOne(now);
            if (used == 0) break;
            pending_.erase(0, used);
            if (!pending_.empty() && pending_[0] == '\x1b') escapeSince_ = now;
        }
        return pushed_;
    }

    std::size_t DecodeOne(uint64_t now) {
        const uint8_t b = uint8_t(pending_[0]);
        if (b == 0x1b) return DecodeEscape(now);
        if (b == '\r' || b == '\n') {
            Push(kKeyEnter, kScanEnter);
        } else if (b == 0x7F || b == kKeyBackspace) {
            Push(kKeyBackspace, kScanBackspace);
        } else if (b < 0x80) {
            Push(b, ScanOfCharacter(b));
        } else {
            // A UTF-8 character: wait for all of its bytes, then take its code page 437 form.
            const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (pending_.size() < length) return 0;
            std::size_t pos = 0;
            const int c = Cp437FromUnicode(NextCodePoint(pending_, pos));
            if (c > 0) Push(uint8_t(c), 0);
            return pos;
        }
        return 1;
    }

    std::size_t DecodeEscape(uint64_t now) {
        const bool timedOut = now >= escapeSince_ + kEscapeWaitMicros;
        if (pending_.size() == 1) {
            if (!timedOut) return 0;
            Push(kKeyEsc, kScanEsc);
            return 1;
        }
        const char second = pending_[1];
        if (second == '[' || second == 'O') {
            // CSI or SS3: parameters, then a final byte from 40h to 7Eh.
            std::size_t i = 2;
            int number = 0;
            bool firstNumber = true;
            while (i < pending_.size()) {
                const char c = pending_[i];
                if (c >= 0x40 && c <= 0x7E) break;
                if (c == ';') firstNumber = false;
                if (c >= '0' && c <= '9' && firstNumber) number = number * 10 + (c - '0');
                ++i;
            }
            if (i >= pending_.size()) {
                if (!timedOut) return 0;
                // Never completed: it was an Esc after all, and what followed was typed.
                Push(kKeyEsc, kScanEsc);
                return 1;
            }
            const uint8_t scan = ScanOfSequence(pending_[i], number);
            if (scan != 0) Push(kExtendedKey, scan);
            return i + 1;
        }
        if (second == '\x1b') {
            Push(kKeyEsc, kScanEsc);
            return 1;
        }
        // Esc and a key at once is the terminal's Alt+key: the PC gives 0 and the scan code.
        const uint8_t scan = ScanOfCharacter(uint8_t(second));
        if (uint8_t(second) >= 0x20 && uint8_t(second) < 0x7F && scan != 0) {
            Push(kExtendedKey, scan);
            return 2;
        }
        Push(kKeyEsc, kScanEsc);
        return 1;
    }

    timespec start_ = {};
    bool trueColour_ = false;
    bool shut_ = false;
    bool drawn_ = false;
    bool eof_ = false;
    bool pushed_ = false;
    uint8_t mode_ = 3;
    uint8_t shown_[kColumns * kRows * 2] = {};
    uint8_t shownDac_[768] = {};
    uint8_t cursorColumn_ = 0, cursorRow_ = 0;
    int width_ = 0, height_ = 0;
    uint64_t frames_ = 0;
    std::string pending_;
    uint64_t escapeSince_ = 0;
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
