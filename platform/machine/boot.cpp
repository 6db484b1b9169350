// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's power: Boot, which takes the program's name and its command line, puts
// every part of the machine in its power-on state, opens the trace and statistics files,
// sets the time of day and makes a host from the host table; the backend it made; the
// trace.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/machine/audio.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "platform/pc.h"

namespace pc {

namespace {

std::unique_ptr<Backend> backend;
Program bootedProgram = Program::Game;
std::string programName = "kvra";
FILE* traceFile = nullptr;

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

// A machine that cannot start: the headless contract's code for a bad variable, else the
// host's own.
[[noreturn]] void FailBoot(const std::string& message, int code = kHeadlessRefused) {
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
    std::fflush(stderr);
    _exit(code);
}

const Host* FindHost(const std::string& name) {
    for (int i = 0; i < kHostTable.count; ++i) {
        if (name == kHostTable.hosts[i].name) return &kHostTable.hosts[i];
    }
    return nullptr;
}

// The table's names as a list: "sdl, terminal or headless".
std::string HostNames() {
    std::string names;
    for (int i = 0; i < kHostTable.count; ++i) {
        names += i == 0 ? "" : i == kHostTable.count - 1 ? " or " : ", ";
        names += kHostTable.hosts[i].name;
    }
    return names;
}

// The host KVRA_HOST names (`named`, null when it names none that the build has), else the
// first of the program's own in the table's order that can be had; the refusals are the
// table's.
std::unique_ptr<Backend> MakeHost(Program program, const std::string& name, const Host* named) {
    std::string why;
    if (named) {
        std::unique_ptr<Backend> made = named->make(program, why);
        if (!made) FailBoot(why, named->refusedCode);
        return made;
    }
    if (!name.empty()) FailBoot("KVRA_HOST must be " + HostNames() + ", not " + name);
    std::vector<const Host*> refused;
    for (int i = 0; i < kHostTable.count; ++i) {
        const Host& host = kHostTable.hosts[i];
        if (!host.taken[int(program)]) continue;
        why.clear();
        if (std::unique_ptr<Backend> made = host.make(program, why)) return made;
        refused.push_back(&host);
    }
    // The one host of the program's own says why itself; of several, the message names
    // what each would need. A build without one has only the hosts KVRA_HOST names.
    if (refused.empty()) FailBoot("KVRA_HOST must be " + HostNames());
    if (refused.size() == 1) FailBoot(why, refused[0]->refusedCode);
    std::string lacking = "there is neither ", startFrom = "; start it from ";
    for (std::size_t i = 0; i < refused.size(); ++i) {
        lacking += (i ? " nor " : "") + std::string(refused[i]->lacks);
        startFrom += (i ? " or " : "") + std::string(refused[i]->startFrom);
    }
    FailBoot(lacking + startFrom, 1);
}

}  // namespace

Backend& CurrentBackend() {
    return backend ? *backend : noBackend;
}
uint64_t NowMicros() {
    return CurrentBackend().NowMicros();
}

Program BootedProgram() {
    return bootedProgram;
}

const char* OwnName(Program program) {
    return program == Program::Game ? "kvra" : "setup";
}

std::string CommandName(const char* argv0, Program program) {
    std::string name = argv0 ? argv0 : "";
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    return name.empty() ? OwnName(program) : name;
}

const std::string& ProgramName() {
    return programName;
}

void Boot(Program program, int argc, char** argv) {
    bootedProgram = program;
    programName = CommandName(argc > 0 && argv ? argv[0] : nullptr, program);
    kHostTable.takeCommandLine(program, argc, argv);
    // A closed pipe on standard output is an error the console reports, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
    ResetConsole();
    ResetExit();
    AudioShutdown();  // a machine booted again starts without the last one's stream
    backend.reset();
    SetRandSeed(0);
    ResetVideo();
    ResetTimer();
    ResetFiles();
    ResetPadSettings();
    ResetPointer();

    CloseTrace();
    if (const char* path = std::getenv("KVRA_TRACE"); path && *path) {
        traceFile = std::fopen(path, "w");
        if (!traceFile) FailBoot(std::string("cannot write the trace file ") + path);
        std::setvbuf(traceFile, nullptr, _IOFBF, 1 << 16);
    }
    const char* stats = std::getenv("KVRA_STATS");
    if (!OpenStats(stats)) FailBoot(std::string("cannot write the statistics file ") + stats);
    // The host: the one KVRA_HOST names, else (empty) the program's own, chosen below.
    const char* chosen = std::getenv("KVRA_HOST");
    const std::string name = chosen && *chosen ? chosen : "";
    const Host* named = name.empty() ? nullptr : FindHost(name);
    // The machine's time of day runs on from the moment it was switched on, as the BIOS
    // count did from the clock it read at boot; a host with a virtual clock starts it at a
    // fixed time.
    TimeOfDay start = named && named->fixedTimeOfDay ? kNoon : WallClock();
    if (const char* text = std::getenv("KVRA_CLOCK"); text && *text) {
        if (!ParseClock(text, start)) FailBoot("KVRA_CLOCK must be HH:MM:SS.CC");
    }
    SetStartClock(start);
    InstallSignalHandlers();

    backend = MakeHost(program, name, named);
    // After the backend, whose input script may set the clock of a replayed run.
    if (const char* path = std::getenv("KVRA_RECORD"); path && *path) {
        std::string error;
        if (!OpenRecord(path, OwnName(program), StartClock(), error)) FailBoot(error);
    }
}

void Trace(std::string_view event) {
    if (!traceFile) return;
    std::fprintf(traceFile, "%llu %.*s\n", static_cast<unsigned long long>(NowMicros() / 1000),
                 int(event.size()), event.data());
    // Line by line, so that a run that is killed still leaves its events.
    std::fflush(traceFile);
}

void CloseTrace() {
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
}

}  // namespace pc
