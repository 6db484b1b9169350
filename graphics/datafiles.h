// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game folder's 13 data files, in the order the start-up checks them: the one table of
// them, each file's name, exact size and the data generator's call that makes it. The
// start-up check and the readers take the names and sizes from here, the generator makes
// every file by its call and holds it to its size (and its makers take the size from here
// too), and the build reads the names from this header to know which files the generator
// makes. It stands with the pictures because the picture loader is the lowest layer that
// reads data files.
//
// Owns: the table. Used by: the start-up check, graphics/pictures, the game's sound
// services and screens, the data generator (tools/), the build (cmake/datafiles.cmake), the
// tests.
#pragma once

#include <cstdint>

// FILE(ID, NAME, SIZE, MAKER): the file's place in the table, its name as the start-up
// check spells it, its size in bytes, and the generator's call that makes it (a name of
// tools/generator.h, which only the generator expands). Each entry on a line of its own,
// beginning `    FILE(k`: the build reads the names so.
#define KVRA_DATA_FILES(FILE)                                                                    \
    FILE(kPict1, "PICT.1", 64000, MakeBoardPicture())      /* the game board, raw */             \
    FILE(kPict2, "PICT.2", 7029, MakeMenuPicture())        /* the main menu, run-length coded */ \
    FILE(kPict3, "PICT.3", 9924, MakeCreditsPicture())     /* the credits backdrop, coded */     \
    FILE(kPict5, "PICT.5", 7747, MakeIntroPicture())       /* the intro, coded */                \
    FILE(kPict6, "PICT.6", 27989, MakeEndPicture())        /* game over, coded */                \
    FILE(kPict7, "PICT.7", 7925, MakeStoryPicture())       /* the first story picture */         \
    FILE(kPict8, "PICT.8", 4256, MakeSecondStoryPicture()) /* the second story picture */        \
    FILE(kSnd1, "SND.1", 770, MakeBeepSample())            /* the button beep, 8-bit unsigned */ \
    FILE(kSnd2, "SND.2", 13318, MakeIntroSample())         /* the intro's alarm, the same */     \
    FILE(kSong1, "SONG.1", 92148, MakeSong(1))             /* the menu's song, a module */       \
    FILE(kSong2, "SONG.2", 180880, MakeSong(2))            /* the game's */                      \
    FILE(kSong3, "SONG.3", 172688, MakeSong(3))            /* game over's */                     \
    FILE(kSong4, "SONG.4", 89610, MakeSong(4))             /* the hall of fame's */

struct DataFile {
    const char* name;  // as the start-up check spells it
    uint32_t size;     // in bytes, exactly
};

// The files by their place in the table.
enum DataFileId : int {
#define KVRA_DATA_FILE_ID(id, name, size, maker) id,
    KVRA_DATA_FILES(KVRA_DATA_FILE_ID)
#undef KVRA_DATA_FILE_ID
};

constexpr DataFile kDataFiles[] = {
#define KVRA_DATA_FILE_ENTRY(id, name, size, maker) {name, size},
    KVRA_DATA_FILES(KVRA_DATA_FILE_ENTRY)
#undef KVRA_DATA_FILE_ENTRY
};
constexpr int kDataFileCount = int(sizeof kDataFiles / sizeof kDataFiles[0]);
static_assert(kDataFileCount == 13);

// The pictures come first; the start-up checks the sound files only when a card is in use.
constexpr int kPictureFileCount = kSnd1;
