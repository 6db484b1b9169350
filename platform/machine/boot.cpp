// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's power and program side: Boot and the backend, program exit with its exit
// procedures, signals, the console, the trace, the run-time library's time, random numbers
// and I/O error report.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/hosts/shared/gamepad.h"
#include "platform/hosts/shared/options.h"
#include "platform/machine/audio.h"
#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "platform/pc.h"

namespace pc {

namespace {

std::unique_ptr<Backend> backend;
Program bootedProgram = Program::Game;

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

FILE* traceFile = nullptr;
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

uint8_t textColour = 7;
bool colourSent = false;

uint32_t randSeed = 0;
TimeOfDay clockStart = {12, 0, 0, 0};

// The message being written since BeginMessage (code page 437), until a message window
// shows it or the program ends. A message is a few lines; more is kept only up to this.
struct Message {
    bool open = false;
    MessageAbout about = MessageAbout::Failure;
    std::string text;
};
Message pendingMessage;
constexpr std::size_t kLongestMessage = 4000;
// The launcher's offer of the sound setup: where taking it is noted for the launcher.
constexpr const char* kSetupOfferVariable = "KVRA_SETUP_OFFER";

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

// A backend that has nothing to show: used until Boot has made the real one, so that the
// machine's calls are safe before Boot (and in the data generator, which never boots).
class NoBackend : public Backend {
  public:
    uint64_t NowMicros() override { return now_; }
    void WaitUntil(uint64_t micros, bool) override { now_ = std::max(now_, micros); }
    void Poll() override {}
    void ModeChanged(uint8_t) override {}
    void Shutdown() override {}

  private:
    uint64_t now_ = 0;
};
NoBackend noBackend;

TimeOfDay WallClock() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    return {uint8_t(local.tm_hour), uint8_t(local.tm_min), uint8_t(local.tm_sec),
            uint8_t(now.tv_nsec / 10000000)};
}

// A host that cannot start: 123 for the headless contract's failures (a bad script, a bad
// variable), 1 where there is nothing to show the program on.
[[noreturn]] void FailBoot(const std::string& message, int code = 123) {
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
    std::fflush(stderr);
    _exit(code);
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
                 "%llu\nretraces-unseen %llu\nframes-presented %llu\nmax-rss-kb %ld\n",
                 CurrentBackend().NowMicros() / 1e3, wallMs, cpuMs,
                 static_cast<unsigned long long>(TicksServiced()),
                 static_cast<unsigned long long>(RetraceWaits()),
                 static_cast<unsigned long long>(UnseenRetraces()),
                 static_cast<unsigned long long>(CurrentBackend().FramesPresented()),
                 usage.ru_maxrss);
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

// The launcher asked to hear when the user takes its offer of the sound setup: the file it
// named says so (the program's own end and exit code stay as they are).
void TakeSetupOffer(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool noted = fd >= 0 && write(fd, "setup\n", 6) == 6;
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && noted) noted = false, error = errno;
    if (!noted) {
        std::fprintf(stderr, "%s: cannot note the choice of the sound setup in %s: %s\n",
                     ProgramName().c_str(), path, std::strerror(error));
    }
}

// Where the user reads the program's messages: at a terminal, the console itself is read,
// and a window would only repeat it and hold up the prompt until clicked.
bool ConsoleSeen() {
    return isatty(STDERR_FILENO);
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
    if (traceFile) {
        std::fclose(traceFile);
        traceFile = nullptr;
    }
    CloseRecord();
    if (colourSent) std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
    std::fflush(stderr);
    // Straight out: the backends' threads and the programs' globals need no destructors.
    _exit(code & 0xFF);
}

// The text screen side of console output: DOS writes through the BIOS teletype, so the
// text memory shows what was written (the terminal backend and the headless dumps read it).
void Teletype(uint8_t c) {
    uint8_t column, row;
    CursorPosition(column, row);
    uint8_t* text = TextMemory();
    switch (c) {
        case 7:
            return;
        case 8:
            if (column > 0) --column;
            break;
        case 10:
            ++row;
            break;
        case 13:
            column = 0;
            break;
        case 9:
            column = uint8_t((column / 8 + 1) * 8);
            if (column >= 80) column = 0, ++row;
            break;
        default:
            if (row < 25 && column < 80) {
                text[(row * 80 + column) * 2] = c;
                text[(row * 80 + column) * 2 + 1] = textColour;
            }
            if (++column == 80) column = 0, ++row;
    }
    if (row >= 25) {
        std::memmove(text, text + 160, kTextMemorySize - 160);
        for (int i = 0; i < 80; ++i) text[24 * 160 + 2 * i] = ' ', text[24 * 160 + 2 * i + 1] = 7;
        row = 24;
    }
    SetCursorPosition(column, row);
}

}  // namespace

Backend& CurrentBackend() {
    return backend ? *backend : noBackend;
}
uint64_t NowMicros() {
    return CurrentBackend().NowMicros();
}

// Set once a console write has failed, so that the error report does not report itself.
static bool consoleFailed = false;

void Boot(Program program, int argc, char** argv) {
    bootedProgram = program;
    TakeCommandLine(program, argc, argv);
    // A closed pipe on standard output is an error the console reports, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    consoleFailed = false;
    clock_gettime(CLOCK_MONOTONIC, &wallStart);
    AudioShutdown();  // a machine booted again starts without the last one's stream
    backend.reset();
    exitProcs.clear();
    exiting = finished = false;
    requestedExit = -1;
    hostClosing = false;
    closeClock = 0;
    pendingSignal = 0;
    breakCheck = true;
    textColour = 7;
    randSeed = 0;
    pendingMessage = Message{};
    ResetVideo();
    ResetTimer();
    ResetFiles();
    ResetPad();

    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
    if (const char* path = std::getenv("KVRA_TRACE"); path && *path) {
        traceFile = std::fopen(path, "w");
        if (!traceFile) FailBoot(std::string("cannot write the trace file ") + path);
        std::setvbuf(traceFile, nullptr, _IOFBF, 1 << 16);
    }
    if (statsFile) std::fclose(statsFile);
    statsFile = nullptr;
    if (const char* path = std::getenv("KVRA_STATS"); path && *path) {
        statsFile = std::fopen(path, "w");
        if (!statsFile) FailBoot(std::string("cannot write the statistics file ") + path);
    }
    // The host: the one KVRA_HOST names, else (empty) what is there, chosen below.
    const char* chosen = std::getenv("KVRA_HOST");
    const std::string host = chosen && *chosen ? chosen : "";
    const bool headless = host == "headless";
    // The machine's time of day runs on from the moment it was switched on, as the BIOS
    // count did from the clock it read at boot; headless it starts at a fixed time.
    clockStart = headless ? TimeOfDay{12, 0, 0, 0} : WallClock();
    if (const char* text = std::getenv("KVRA_CLOCK"); text && *text) {
        if (!ParseClock(text, clockStart)) FailBoot("KVRA_CLOCK must be HH:MM:SS.CC");
    }

    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A file size limit makes a write fail (a disk write error) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);

#ifdef __EMSCRIPTEN__
    // In the browser the page is the host.
    backend = MakeWebBackend();
#else
    // The game needs a display; setup takes a window where there is a display and the
    // terminal where there is none.
    std::string why;
    if (host == "sdl" || (host.empty() && program == Program::Game)) {
        backend = MakeSdlBackend(program, why);
        if (!backend && program == Program::Game) {
            FailBoot("there is no display for the game's window" + why +
                         "; start the game from a desktop session",
                     1);
        }
        if (!backend) FailBoot("there is no display for the setup window" + why, 1);
    } else if (host == "terminal") {
        backend = MakeTerminalBackend();
        if (!backend) {
            FailBoot("KVRA_HOST=terminal needs standard input and output to be a terminal", 1);
        }
    } else if (host == "headless") {
        backend = MakeHeadlessBackend();
        if (!backend) FailBoot("the headless host cannot start");
    } else if (host.empty()) {
        backend = MakeSdlBackend(program, why);
        if (!backend) backend = MakeTerminalBackend();
        if (!backend) {
            FailBoot(
                "there is neither a display for the setup window nor a terminal to show "
                "it in; start it from a desktop session or a terminal",
                1);
        }
    } else {
        FailBoot("KVRA_HOST must be sdl, terminal or headless, not " + host);
    }
#endif
    // After the backend, whose input script may set the clock of a replayed run.
    if (const char* path = std::getenv("KVRA_RECORD"); path && *path) {
        std::string error;
        if (!OpenRecord(path, OwnName(program), clockStart, error)) FailBoot(error);
    }
}

// ---- Exit ------------------------------------------------------------------------------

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

// ---- Console ---------------------------------------------------------------------------

void ConsoleWrite(std::string_view cp437) {
    if (pendingMessage.open) {
        pendingMessage.text.append(cp437.substr(
            0, kLongestMessage - std::min(kLongestMessage, pendingMessage.text.size())));
    }
    std::string out;
    out.reserve(cp437.size() + 16);
    for (char ch : cp437) {
        const uint8_t c = uint8_t(ch);
        // The console's control codes act as such; every other byte is a glyph.
        if (c == 7 || c == 8 || c == 9 || c == 10 || c == 13) {
            out += ch;
        } else {
            out += Cp437ToUtf8(c);
        }
        if (VideoMode() == 3) Teletype(c);
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    if ((!written || std::fflush(stdout) != 0) && !consoleFailed) {
        // Output the program does not check itself: the run-time library reports it (a full
        // disk or a closed pipe is a disk write error). The report's own line may not get
        // through either; the exit code tells.
        consoleFailed = true;
        RuntimeError(kWriteFault, "ConsoleWrite");
    }
}

void ConsoleTextColour(uint8_t colour) {
    textColour = colour & 0x0F;
    if (!isatty(STDOUT_FILENO)) return;
    // The PC's colour order (blue, green, red bits) against the terminal's (red, green, blue).
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    char sgr[16];
    if (textColour == 7) {
        std::snprintf(sgr, sizeof sgr, "\x1b[0m");
    } else {
        std::snprintf(sgr, sizeof sgr, "\x1b[%dm",
                      (textColour & 8 ? 90 : 30) + kAnsi[textColour & 7]);
    }
    std::fputs(sgr, stdout);
    std::fflush(stdout);
    colourSent = textColour != 7;
}

// ---- Messages ----------------------------------------------------------------------------

void BeginMessage(MessageAbout about) {
    pendingMessage.open = true;
    pendingMessage.about = about;
    pendingMessage.text.clear();
}

std::string MessageWindowText(std::string_view cp437) {
    std::string text;
    for (char ch : cp437) {
        const uint8_t c = uint8_t(ch);
        // Line feeds end lines; carriage returns and the bell are the console's own business.
        if (c == 10) {
            text += '\n';
        } else if (c == 9) {
            text += ' ';
        } else if (c != 13 && c != 7) {
            text += Cp437ToUtf8(c);
        }
    }
    const std::size_t first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \n");
    return text.substr(first, last - first + 1);
}

bool ShowMessageWindow() {
    if (!pendingMessage.open) return false;
    pendingMessage.open = false;
    if (ConsoleSeen()) return false;
    const std::string text = MessageWindowText(pendingMessage.text);
    if (text.empty()) return false;
    const char* offer = std::getenv(kSetupOfferVariable);
    const bool offered = offer && *offer && pendingMessage.about == MessageAbout::SoundCard &&
                         bootedProgram == Program::Game;
    const std::vector<std::string> buttons =
        offered ? std::vector<std::string>{"Close", "Run the sound setup"}
                : std::vector<std::string>{"OK"};
    Trace("message-window " + std::to_string(buttons.size()));
    const int chosen = CurrentBackend().ShowMessage(text, buttons);
    if (chosen < 0) return false;
    Trace("message-answer " + std::to_string(chosen));
    if (offered && chosen == 1) TakeSetupOffer(offer);
    return true;
}

void ShowHostMessage(const std::string& text) {
    if (!ConsoleSeen()) CurrentBackend().ShowMessage(text, {"OK"});
}

// ---- Run-time library ------------------------------------------------------------------

bool ParseClock(const char* text, TimeOfDay& t) {
    unsigned h, m, s, c;
    char end;
    if (std::sscanf(text, "%u:%u:%u.%u%c", &h, &m, &s, &c, &end) != 4) return false;
    if (h > 23 || m > 59 || s > 59 || c > 99) return false;
    t = {uint8_t(h), uint8_t(m), uint8_t(s), uint8_t(c)};
    return true;
}

void SetStartClock(const TimeOfDay& start) {
    clockStart = start;
}

TimeOfDay GetTime() {
    // The time of day at the start plus the program's time, so that a replayed run (and
    // every headless run) reads the same times and draws the same random numbers.
    uint64_t centis = clockStart.hour * 360000ull + clockStart.minute * 6000ull +
                      clockStart.second * 100ull + clockStart.hundredths + ProgramMicros() / 10000;
    centis %= 8640000;
    return {uint8_t(centis / 360000), uint8_t(centis / 6000 % 60), uint8_t(centis / 100 % 60),
            uint8_t(centis % 100)};
}

void Randomize() {
    // The DOS time as the run-time library took it: hour and minute in the high word,
    // second and hundredths in the low word.
    const TimeOfDay t = GetTime();
    randSeed =
        uint32_t(t.hour) << 24 | uint32_t(t.minute) << 16 | uint32_t(t.second) << 8 | t.hundredths;
}

void SetRandSeed(uint32_t seed) {
    randSeed = seed;
}
uint32_t RandSeed() {
    return randSeed;
}

uint16_t Random(uint16_t range) {
    randSeed = randSeed * 134775813u + 1;
    return uint16_t((uint64_t(randSeed) * range) >> 32);
}

// ---- Trace -----------------------------------------------------------------------------

void Trace(std::string_view event) {
    if (!traceFile) return;
    std::fprintf(traceFile, "%llu %.*s\n", static_cast<unsigned long long>(NowMicros() / 1000),
                 int(event.size()), event.data());
    // Line by line, so that a run that is killed still leaves its events.
    std::fflush(traceFile);
}

}  // namespace pc
