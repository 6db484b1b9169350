// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The input script language (KVRA_KEYS, the headless contract): one command a line, parsed
// once at start into a list that a host works through as time passes, the headless host by
// its virtual clock, the sdl host's pad hook by the window's; and the key names, in which
// the run's record writes what arrives.
//
// Owns: the command list form, the table of commands and the key names. Used by: the
// headless host, the sdl host's pad hook, the record, their unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace pc::script {

enum class Op {
    Wait,
    Key,
    UntilDac,
    UntilPixel,
    OnDac,
    RulesOff,
    Stall,
    Shot,
    ShotText,
    At,
    Clock,
    TextHidden,
    Close,
    Signal,
    Pad,
    Plug,
    Unplug,
    Tap
};

struct Command {
    Op op;
    int line;                         // 1-based line in the script, for messages
    std::string text;                 // the line as written (without a trailing comment)
    uint64_t ms = 0;                  // wait, stall; until: the longest wait
    uint64_t micros = 0;              // at: the moment of the machine clock
    int looks = 0;                    // at: the key tests the program makes there first
    uint8_t character = 0, scan = 0;  // key, on-dac: the keystroke
    bool pad = false;                 // on-dac: a pad's input instead of a keystroke
    bool tap = false;                 // on-dac: a press of the pointing device (at x, y)
    uint8_t input = 0;                // pad, on-dac: the pad's input (a PadInput)
    int signal = 0;                   // signal: SIGTERM, SIGHUP or SIGINT
    int index = 0, red = 0, green = 0, blue = 0;  // until-dac, on-dac
    int x = 0, y = 0, value = 0;                  // until-pixel; tap, on-dac: the place
    std::string file;                             // shot, shot-text
    TimeOfDay clock = {};                         // clock
};

// An until without its own time limit waits at most this long.
constexpr uint64_t kDefaultUntilMs = 60000;

// A key as the script names it: one character (code page 437 after UTF-8 decoding), a key
// name (Enter, Esc, Space, Backspace, Tab, Up, Down, Left, Right, Home, End, PgUp, PgDn,
// Ins, Del, F1..F12; any case) or `code N` (N < 256 a character code, N >= 256 the
// extended key with scan code N - 256). False when it names no key.
bool ParseKey(std::string_view words, uint8_t& character, uint8_t& scan);
// The name of a keystroke as ParseKey reads it back: a key name, a printable character, or
// `code N`. An ordinary key is named by its character alone (the programs read no more of
// it); an extended key by its scan code.
std::string KeyName(uint8_t character, uint8_t scan);

// Whether an until-dac or until-pixel holds on the machine now.
bool Holds(const Command& until);
// Whether an on-dac rule fires for DAC entry `index` as it is now.
bool Fires(const Command& rule, uint8_t index);

// The whole script; `type TEXT` becomes one key command per character. On a fault, false
// with `error` saying the line and what is wrong.
bool Parse(std::string_view text, std::vector<Command>& commands, std::string& error);

}  // namespace pc::script
