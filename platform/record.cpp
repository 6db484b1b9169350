// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/record.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend.h"
#include "platform/headless/script.h"

namespace pc {

namespace {

FILE* record = nullptr;
uint64_t lastAt = 0;
int lastLooks = 0;

// Every line goes out at once, so that a run that is killed leaves its input so far.
void Line(const std::string& text) {
    std::fputs(text.c_str(), record);
    std::fputc('\n', record);
    std::fflush(record);
}

void At(uint64_t micros, int looks) {
    if (micros == lastAt && looks == lastLooks) return;
    lastAt = micros;
    lastLooks = looks;
    std::string line = "at " + std::to_string(micros / 1000) + ".";
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%03u", unsigned(micros % 1000));
    line += fraction;
    if (looks > 0) line += " " + std::to_string(looks);
    Line(line);
}

// The small files of the folder (the records and settings; pictures, samples and songs are
// larger), as a replay must find them at the start: comment lines of hex bytes.
constexpr long kSmallFile = 512;

void NoteStartFiles(const char* path) {
    struct stat own;
    const bool haveOwn = stat(path, &own) == 0;
    DIR* folder = opendir(".");
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        bool plain = !name.empty() && name[0] != '.';
        for (char c : name) {
            plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-');
        }
        struct stat file;
        if (!plain || lstat(name.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
            file.st_size > kSmallFile ||
            (haveOwn && file.st_ino == own.st_ino && file.st_dev == own.st_dev)) {
            continue;
        }
        std::ifstream in(name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::string line = "# file " + name + " ";
        char hex[4];
        for (char c : bytes) {
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            line += hex;
        }
        Line(line);
    }
    closedir(folder);
}

}  // namespace

bool OpenRecord(const char* path, const char* program, const TimeOfDay& start, std::string& error) {
    CloseRecord();
    record = std::fopen(path, "w");
    if (!record) {
        error = std::string("cannot write the record file ") + path;
        return false;
    }
    lastAt = 0;
    lastLooks = 0;
    Line(std::string("# A run of ") + program +
         ", recorded with KVRA_RECORD. Replay it in a copy of the game folder that holds the");
    Line("# files below as they were at the start: KVRA_HOST=headless KVRA_KEYS=THIS-FILE");
    for (const char* variable : {"KVRA_CARDS", "BLASTER", "ULTRASND", "KVRA_EMS"}) {
        if (const char* value = std::getenv(variable)) {
            Line(std::string("# env ") + variable + "=" + value);
        }
    }
    NoteStartFiles(path);
    char clock[32];
    std::snprintf(clock, sizeof clock, "clock %02u:%02u:%02u.%02u", start.hour, start.minute,
                  start.second, start.hundredths);
    Line(clock);
    // The text screen not shown on this host (the window's host has it on the terminal):
    // its retraces were not waited for, and the replay must do so too.
    if (!CurrentBackend().DisplayShown()) Line("text-hidden");
    return true;
}

void RecordKeystroke(uint64_t micros, int looks, uint8_t character, uint8_t scan) {
    if (!record) return;
    At(micros, looks);
    Line("key " + script::KeyName(character, scan));
}

void RecordExitRequest(uint64_t micros, int looks, std::string_view command) {
    if (!record) return;
    At(micros, looks);
    Line(std::string(command));
}

void CloseRecord() {
    if (record) std::fclose(record);
    record = nullptr;
}

}  // namespace pc
