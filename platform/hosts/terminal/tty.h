// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal's own state while the terminal host uses it: its settings, saved at the
// start and read raw from then on, and the alternate screen the text screen is drawn in;
// both given back on Shutdown and on every way out that does not pass through it (a
// hang-up, a stop until the program continues, a crash), by signal handlers that make
// only async-signal-safe calls. And what those handlers noted for the host: the terminal
// was resized, or the program continued after a stop.
//
// Owns: the saved settings and the handlers' flags. Used by: the terminal host.
#pragma once

#include <cstddef>

namespace pc::terminal {

// Writes all of it to standard output, past interruptions.
void WriteAll(const char* data, std::size_t size);
void WriteText(const char* text);

// Saves the settings of a terminal on standard input and output and reads it raw: false
// when either is no terminal or the terminal refuses.
bool SaveAndEnterRaw();
// Reads the terminal raw again (back from a stop).
bool EnterRaw();
// The main screen, a visible cursor, plain colours and the saved settings.
void Restore();

// The alternate screen, cleared, with the cursor hidden; and back to the main one.
void EnterAlternate();
void LeaveAlternate();
bool AlternateActive();

// The handlers of the window's size, a stop and a continue, a hang-up (which then goes on
// to the machine's own handler) and the crashes; and the default actions back.
void InstallHandlers();
void RemoveHandlers();
// What the handlers noted since the last look, each cleared by the look: the terminal's
// size changed (or it continued, when anything may have changed), and the program
// continued after a stop (1), having been in the alternate screen (2), or not (0).
bool TakeResized();
int TakeContinued();
// The stop's handler again after a continue (a stop's handler gives itself up).
void ReinstallStopHandler();

}  // namespace pc::terminal
