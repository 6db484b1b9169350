// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The run's record (KVRA_RECORD=FILE): the input of a run, written as it comes as an input
// script for the headless host, which replays it. It holds the time of day at the start,
// then each keystroke and each request to end from outside (the window's close button, a
// signal) at the program's time it arrived (ProgramMicros in machine.h), to the
// microsecond, so that a replay meets them between the same ticks and waits.
//
// Owns: the record file. Used by: the machine core (Boot opens it; the keyboard buffer and
// the exit requests note what arrives; the end closes it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace pc {

// Starts the record at Boot; false, with the reason in `error`, when it cannot be written.
bool OpenRecord(const char* path, const char* program, const TimeOfDay& start, std::string& error);
// A keystroke that reached the keyboard buffer (also one that a full buffer dropped), at the
// program's time and after the key tests that found nothing since the last wait.
void RecordKeystroke(uint64_t micros, int looks, uint8_t character, uint8_t scan);
// A request to end from outside, as the script command that repeats it ("close",
// "signal TERM").
void RecordExitRequest(uint64_t micros, int looks, std::string_view command);
void CloseRecord();

}  // namespace pc
