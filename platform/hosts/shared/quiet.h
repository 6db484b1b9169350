// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Standard error silenced for a moment: the host's graphics and sound libraries write their
// own lines there while SDL probes for a display or a sound device (ALSA's "cannot find
// card", a missing XDG_RUNTIME_DIR), which would only stand before our one clear line.
//
// Owns nothing. Used by: the sdl host and the audio output, around their probes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pc {

class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace pc
