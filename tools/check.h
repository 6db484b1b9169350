// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The generator's check of a game folder's data files (kvra_gen --check FOLDER): it reads
// the 13 files back as the game does and prints, one a line, the figures that say whether
// the content keeps its marks, each with its mark: the sizes; for every picture its share
// of row-alternating pixels (pinstripes); the shapes of the round things at 4:3; the
// board's lamps lit against unlit; the menu's selected label against the others and its
// cut-out letters against the fire; the songs' loudness in the game's own mix (the intro's
// alarm against the menu song's opening, the weakest half second of each opening, the game
// song's lead against its drums and bass) and what their scores hold (when the bass and
// beat come in, the lead's notes, the chord progressions, the strings' gaps, new material).
//
// Owns nothing global. Used by: tools/gen.cpp; the shell test content_check.sh.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "generator.h"
#include "graphics/datafiles.h"

// The files as read from the folder, by their place in the data-file table; a missing one
// is empty.
struct FolderFiles {
    Bytes file[kDataFileCount];
};

// Prints one figure, "ok" or "MISS" before it; a miss makes the whole check fail.
struct Report {
    int misses = 0;
};
void Figure(Report& report, bool ok, const char* format, ...) __attribute__((format(printf, 3, 4)));

void CheckPictures(const FolderFiles& files, Report& report);
void CheckSongs(const FolderFiles& files, Report& report);

// The whole check; false when a figure misses its mark or a file cannot be read.
bool CheckDataFiles(const std::string& folder);
