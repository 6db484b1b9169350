// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Shared by the fuzz targets: each runs on the headless machine in a scratch folder of its
// own, as the programs run in their game folder, and hands its input to the code under test
// as the file that code reads by name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/pc.h"

namespace fuzz {

inline std::string& ScratchFolder() {
    static std::string folder;
    return folder;
}

inline void WriteText(const char* name, const char* text) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f || std::fputs(text, f) < 0 || std::fclose(f) != 0) std::abort();
}

// Once, before the first input: the folder, the machine (no keys from its script, no trace,
// no sound output, virtual time enough for any number of inputs), console output dropped.
inline void StartMachine() {
    // In memory where there is a file system for it: the records' saves flush every input.
    std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    folder += "/kvra-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    ScratchFolder() = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(ScratchFolder(), ec);
    });
    setenv("KVRA_HOST", "headless", 1);
    // A script that never ends: a screen that waits for its key (which a target gives)
    // is never taken for one whose input is used up.
    WriteText(".script", "wait 1000000000000\n");
    setenv("KVRA_KEYS", ".script", 1);
    setenv("KVRA_LIMIT_MS", "1000000000000", 1);
    for (const char* name : {"KVRA_TRACE", "KVRA_AUDIO", "KVRA_STATS", "KVRA_CLOCK", "KVRA_CARDS",
                             "BLASTER", "ULTRASND", "KVRA_EMS", "KVRA_RECORD"}) {
        unsetenv(name);
    }
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    pc::Boot(pc::Program::Game);
}

// The input as the file `name` in the scratch folder, replacing what was there.
inline void WriteInput(const char* name, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::abort();
    }
}

// A broken rule of the code under test: reported as a crash, with the input kept.
inline void Require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: %s\n", rule);
    std::abort();
}

}  // namespace fuzz

// Each target defines LLVMFuzzerTestOneInput; this starts the machine first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartMachine();
    return 0;
}
