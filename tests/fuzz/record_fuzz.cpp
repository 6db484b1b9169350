// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The run's record and its replay on any run: whatever the game's records hold at the start
// and whatever keys and requests to end arrive, at whatever moments, the record is a script
// that the headless host takes whole, and it means that run again: its start files byte for
// byte, its clock, each keystroke and each way out at the same moment of the machine clock
// after the same key tests.
//
// The input: four bytes of the start clock; for each of KVRA.HI, KEYS and SOUNDS.CFG a
// length byte (FFh: no file; else three bytes a step) and the file's bytes; then events of
// four bytes: a kind (ordinary key, extended key, close, signal), a byte of the key or
// signal, and the time since the last event (the high bits of the kind byte scale it) or,
// with the kind's bit 3, a number of key tests at the same moment.
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/ownfiles.h"
#include "platform/machine/record.h"
#include "platform/machine/script.h"
#include "tests/fuzz/fuzz.h"

namespace {

using pc::script::Command;
using pc::script::Op;

constexpr const char* kRecord = "run.rec";
constexpr const char* kFiles[] = {"KVRA.HI", "KEYS", "SOUNDS.CFG"};

struct Reader {
    const uint8_t* data;
    std::size_t size, at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

// What the record should say again of one arrival.
struct Event {
    uint64_t micros;
    int looks;
    uint8_t character = 0, scan = 0;
    const char* end = nullptr;  // a request to end: "close", "signal TERM" ...
};

// The "# file NAME HEX" lines as the files they note.
std::vector<std::pair<std::string, std::string>> NotedFiles(const std::string& record) {
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t at = 0;
    while ((at = record.find("# file ", at)) != std::string::npos) {
        const std::size_t name = at + 7, space = record.find(' ', name),
                          end = record.find('\n', name);
        fuzz::Require(space < end, "a file line has its name and its bytes");
        std::string bytes;
        for (std::size_t i = space + 1; i + 1 < end; i += 2) {
            bytes.push_back(char(std::stoi(record.substr(i, 2), nullptr, 16)));
        }
        fuzz::Require((end - space - 1) % 2 == 0, "a file line has whole bytes");
        files.push_back({record.substr(name, space - name), bytes});
        at = end;
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const pc::TimeOfDay start = {uint8_t(in.Byte() % 24), uint8_t(in.Byte() % 60),
                                 uint8_t(in.Byte() % 60), uint8_t(in.Byte() % 100)};
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : kFiles) {
        std::remove(name);
        const uint8_t length = in.Byte();
        if (length == 0xFF) continue;
        std::string bytes;
        for (int i = 0; i < 3 * length && in.More(); ++i) bytes.push_back(char(in.Byte()));
        fuzz::WriteInput(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // A record notes no more of a file than any program reads, and a little over.
        files.push_back({name, bytes.substr(0, 512)});
    }

    std::string error;
    fuzz::Require(pc::OpenRecord(kRecord, "kvra", start, error), "a new record can be made");
    std::vector<Event> events;
    uint64_t micros = 0;
    static const char* const kEnds[] = {"close", "signal TERM", "signal HUP", "signal INT"};
    while (in.More() && events.size() < 200) {
        const uint8_t kind = in.Byte(), what = in.Byte(), low = in.Byte(), high = in.Byte();
        Event e{micros, 0};
        if (kind & 8) {
            e.looks = low | (high & 3) << 8;
        } else {
            micros += uint64_t(low | high << 8) << (kind >> 4);
            e.micros = micros;
        }
        switch (kind & 7) {
            case 6:
                e.end = kEnds[what % 4];
                pc::RecordExitRequest(e.micros, e.looks, e.end);
                break;
            case 7:
                e.scan = what;
                pc::RecordKeystroke(e.micros, e.looks, 0, e.scan);
                break;
            default:
                // An ordinary key: what the programs read of it is its character.
                e.character = what == 0 ? 1 : what;
                pc::RecordKeystroke(e.micros, e.looks, e.character, 0);
                break;
        }
        events.push_back(e);
    }
    pc::CloseRecord();

    std::string record;
    fuzz::Require(pc::ReadNeededOwnFile(kRecord, pc::kScriptBound, record, error),
                  "the record can be read back");
    std::vector<Command> commands;
    fuzz::Require(pc::script::Parse(record, commands, error), "the record is a script");
    fuzz::Require(NotedFiles(record) == files, "the record notes the start files as they were");

    std::size_t next = 0;
    auto take = [&](Op op) {
        fuzz::Require(next < commands.size() && commands[next].op == op,
                      "the record's commands come in the order of the run");
        return commands[next++];
    };
    const Command clock = take(Op::Clock);
    fuzz::Require(std::memcmp(&clock.clock, &start, sizeof start) == 0, "the start clock");
    // The moment of the last line: the record says only when it moves.
    uint64_t atMicros = 0;
    int atLooks = 0;
    for (const Event& e : events) {
        if (e.micros != atMicros || e.looks != atLooks) {
            const Command at = take(Op::At);
            fuzz::Require(at.micros == e.micros && at.looks == e.looks,
                          "an arrival at its moment, after its key tests");
            atMicros = e.micros;
            atLooks = e.looks;
        }
        if (e.end) {
            const Command end = take(e.end[0] == 'c' ? Op::Close : Op::Signal);
            fuzz::Require(end.text == e.end, "a request to end as it came");
        } else {
            const Command key = take(Op::Key);
            fuzz::Require(key.character == e.character && (e.character != 0 || key.scan == e.scan),
                          "a keystroke as the program reads it");
        }
    }
    fuzz::Require(next == commands.size(), "nothing more in the record than the run");
    return 0;
}
