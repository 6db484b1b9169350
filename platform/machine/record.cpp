// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/machine/record.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/machine/ownfiles.h"
#include "platform/machine/script.h"

namespace pc {

namespace {

int record = -1;
std::string recordPath;
std::size_t recorded = 0;  // the bytes of its whole lines
std::string programName;
uint64_t lastAt = 0;
int lastLooks = 0;
// Why the record ended early, while its first lines are written: then the start fails.
std::string* openingError = nullptr;

// The first words of every record: a file that begins so is one a run made, which a new
// run may replace; no other file is ever written under KVRA_RECORD's name.
constexpr std::string_view kHead = "# A run of ";

// The game folder's own small files, which a replay must find as they were at the start.
constexpr const char* kNotedFiles[] = {"KVRA.HI", "KEYS", "SOUNDS.CFG"};
// The programs read at most 250 bytes of any of them, and a longer file acts as one cut at
// this length would: so a longer file is noted only so far.
constexpr std::size_t kNotedBytes = 512;

// Every line goes out at once, so that a run that is killed leaves its input so far. A line
// the disk refuses ends the record, said once; the run goes on.
void Line(std::string text) {
    if (record < 0) return;
    text += '\n';
    std::string error;
    if (WriteOwnBytes(record, recordPath, text, error)) {
        recorded += text.size();
        return;
    }
    // A line the disk took only in part goes again, so that what stays is a script the
    // replay takes.
    [[maybe_unused]] const int cut = ftruncate(record, off_t(recorded));
    close(record);
    record = -1;
    if (openingError) {
        *openingError = error;
        return;
    }
    std::fprintf(stderr, "%s: KVRA_RECORD: %s; the run is recorded no further\n",
                 programName.c_str(), error.c_str());
}

void At(uint64_t micros, int looks) {
    if (micros == lastAt && looks == lastLooks) return;
    lastAt = micros;
    lastLooks = looks;
    // "at MS.UUU [LOOKS]", formatted whole (GCC 12 takes a short literal put before a
    // number's string for an overlapping copy, and warns in optimised builds).
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "at %llu.%03u",
                      static_cast<unsigned long long>(micros / 1000), unsigned(micros % 1000));
    if (looks > 0) std::snprintf(line + length, sizeof line - length, " %d", looks);
    Line(line);
}

// The bytes of the record file `name` as the program will read it (through a link, as the
// file layer opens it), at most kNotedBytes of them; false when there is none to read.
bool ReadNoted(const std::string& name, std::string& bytes) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes.assign(kNotedBytes, '\0');
    std::size_t got = 0;
    while (read && got < kNotedBytes) {
        const ssize_t n = pread(fd, bytes.data() + got, kNotedBytes - got, off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            read = n == 0;
            break;
        }
        got += std::size_t(n);
    }
    close(fd);
    bytes.resize(got);
    return read;
}

// The game's records as a replay must find them at the start: comment lines of hex bytes.
void NoteStartFiles() {
    for (const char* name : kNotedFiles) {
        std::string onDisk, bytes;
        if (FindOnDisk(name, onDisk) != 0 || !ReadNoted(onDisk, bytes)) continue;
        std::string line = "# file " + onDisk + " ";
        char hex[4];
        for (char c : bytes) {
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            line += hex;
        }
        Line(line);
    }
}

// Why the path may not take the record: it names one of the game folder's own files (a
// record, whose next start would take the record for it, or any file there under another
// case, which the programs would find in its place). Empty when it may.
std::string GameFileNamed(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat here, there;
    if (stat(".", &here) != 0 || stat(folder.c_str(), &there) != 0 || here.st_dev != there.st_dev ||
        here.st_ino != there.st_ino) {
        return "";  // another folder (or none, which the file's creation reports)
    }
    for (const char* name : kNotedFiles) {
        if (strcasecmp(base.c_str(), name) == 0) return path + " is the game's " + name;
    }
    std::string onDisk;
    if (FindOnDisk(base, onDisk) == 0 && onDisk != base) {
        return path + " is the game folder's " + onDisk + " under another case";
    }
    return "";
}

}  // namespace

bool OpenRecord(const char* path, const char* program, const TimeOfDay& start, std::string& error) {
    CloseRecord();
    programName = program;
    recordPath = path;
    error = GameFileNamed(recordPath);
    if (error.empty()) record = CreateOwnFile(recordPath, kHead, error);
    recorded = 0;
    if (record < 0) {
        error = "KVRA_RECORD: " + error + "; name a new file for the record";
        return false;
    }
    lastAt = 0;
    lastLooks = 0;
    openingError = &error;
    Line(std::string(kHead) + program +
         ", recorded with KVRA_RECORD. Replay it in a copy of the game folder that holds the");
    Line("# files below as they were at the start: KVRA_HOST=headless KVRA_KEYS=THIS-FILE");
    for (const char* variable : {"KVRA_CARDS", "BLASTER", "ULTRASND", "KVRA_EMS"}) {
        if (const char* value = std::getenv(variable)) {
            Line(std::string("# env ") + variable + "=" + value);
        }
    }
    NoteStartFiles();
    char clock[32];
    std::snprintf(clock, sizeof clock, "clock %02u:%02u:%02u.%02u", start.hour, start.minute,
                  start.second, start.hundredths);
    Line(clock);
    // The text screen not shown on this host (the window's host has it on the terminal):
    // its retraces were not waited for, and the replay must do so too.
    if (!CurrentBackend().DisplayShown()) Line("text-hidden");
    openingError = nullptr;
    if (record < 0) {
        // A record the disk takes no line of is no use: the file made for it goes again.
        unlink(recordPath.c_str());
        error = "KVRA_RECORD: " + error;
        return false;
    }
    return true;
}

void RecordKeystroke(uint64_t micros, int looks, uint8_t character, uint8_t scan) {
    if (record < 0) return;
    At(micros, looks);
    Line("key " + script::KeyName(character, scan));
}

void RecordExitRequest(uint64_t micros, int looks, std::string_view command) {
    if (record < 0) return;
    At(micros, looks);
    Line(std::string(command));
}

void CloseRecord() {
    if (record < 0) return;
    std::string error;
    if (!CloseOwnFile(record, recordPath, error)) {
        std::fprintf(stderr, "%s: KVRA_RECORD: %s\n", programName.c_str(), error.c_str());
    }
    record = -1;
}

}  // namespace pc
