// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless host's audio sink: KVRA_AUDIO=FILE.wav gets everything the program played,
// rendered in virtual time as the clock moves, from time 0 on, in the format of the first
// sound, its header written whole at the end.
//
// Owns: the WAV file. Used by: the headless backend (Backend::Audio).
#pragma once

#include <memory>

#include "platform/machine/audiosink.h"

namespace pc {

// A sink writing to `path`; with no path (nullptr or empty) it plays nothing.
std::unique_ptr<AudioSink> MakeWavAudioSink(const char* path);

}  // namespace pc
