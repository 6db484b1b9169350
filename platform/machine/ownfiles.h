// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The port's own files, those that are neither the game's data files nor its records: the
// window settings, the input scripts (KVRA_KEYS, KVRA_PAD_SCRIPT), the run's record
// (KVRA_RECORD) and the screenshots. One rule for all of them, so that nothing placed under
// their names (a named pipe, a device, a folder, a link, a huge file) can hang, flood or
// misdirect a program:
//
// - a file is opened without blocking and without following a symbolic link, and taken only
//   when it is a regular file;
// - it is read up to a bound, past which it is refused whole;
// - it is written through a temporary of its own, made exclusively beside it (a unique name
//   that nothing can stand under), written, flushed, closed and renamed over it, every step
//   checked; what stands under the name must be a regular file (or nothing) to be replaced.
//
// Every failure comes back as one line in `error`, which names the file.
//
// Owns: nothing. Used by: the window settings, the headless host and the pad hook (their
// scripts), the record, the screenshots.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// What an input script may hold at most: a record of hours of play is well under it.
constexpr std::size_t kScriptBound = std::size_t(8) << 20;

enum class ReadResult { Read, Missing, Refused };

// Reads the whole file into `bytes`: Missing when there is no file under the name (no
// error), Refused with `error` when it cannot be taken (not a regular file, a link, more
// than `bound` bytes, a read that fails).
ReadResult ReadOwnFile(const std::string& path, std::size_t bound, std::string& bytes,
                       std::string& error);
// The same for a file that must be there (an input script): false, with `error`, also when
// it is missing.
bool ReadNeededOwnFile(const std::string& path, std::size_t bound, std::string& bytes,
                       std::string& error);

// Replaces the file with `bytes` (or makes it), through a temporary beside it. The new file
// keeps the permissions of the one it replaces; a new one is made readable as the umask
// allows. False, with `error`, when it cannot be done; then nothing under the name changed.
bool WriteOwnFile(const std::string& path, std::string_view bytes, std::string& error);

// A file that is written as the program goes (the run's record), open for writing: made new
// under the name, or, where a regular file of this user stands under it whose first bytes
// are `ownHead` (one the program made before), a new one put in its place at once through a
// temporary. Anything else under the name is refused. -1, with `error`, when it cannot be
// made.
int CreateOwnFile(const std::string& path, std::string_view ownHead, std::string& error);
// Writes all of `bytes` to it; false, with `error`, when the disk refuses any of them.
bool WriteOwnBytes(int fd, const std::string& path, std::string_view bytes, std::string& error);
// Closes it; false, with `error`, when the close reports a failure of the data written.
bool CloseOwnFile(int fd, const std::string& path, std::string& error);

}  // namespace pc
