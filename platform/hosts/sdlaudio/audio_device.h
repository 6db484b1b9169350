// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The host's audio device through SDL: a callback device with a buffer of at most about
// 20 ms in exactly the stream's format (SDL converts to what the host's device takes). The
// device pulls the stream on its own thread, under the device lock; the speaker's
// switchings, time-stamped on the machine's thread, are placed in the stream at the same
// distances, about one buffer later. No device is no failure: it says so once, and the
// program plays silent.
//
// Owns: the SDL audio device. Used by: the sdl and terminal hosts (Backend::Audio).
#pragma once

#include <memory>

#include "platform/machine/audiosink.h"

namespace pc {

std::unique_ptr<AudioSink> MakeSdlAudioSink();

}  // namespace pc
