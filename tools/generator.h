// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The data generator: each maker returns one data file's bytes at its exact size, the size
// of the data-file table (graphics/datafiles.h), which names each file's maker and which
// gen.cpp holds every file to.
//
// Used by: tools/gen.cpp, which writes the 13 files into the game folder; the pictures'
// and the check's PNGs, the fuzz seeds and the music tests.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/datafiles.h"

using Bytes = std::vector<uint8_t>;

Bytes MakeBoardPicture();        // PICT.1, raw
Bytes MakeMenuPicture();         // PICT.2, coded
Bytes MakeCreditsPicture();      // PICT.3, coded
Bytes MakeIntroPicture();        // PICT.5, coded
Bytes MakeEndPicture();          // PICT.6, coded
Bytes MakeStoryPicture();        // PICT.7, coded
Bytes MakeSecondStoryPicture();  // PICT.8, coded
Bytes MakeBeepSample();          // SND.1
Bytes MakeIntroSample();         // SND.2
Bytes MakeSong(int number);      // SONG.1 .. SONG.4

// The file of the table's place `file` (a DataFileId), by its maker there.
Bytes MakeDataFile(int file);

// Run-length codes a 320x200 picture and pads it with zeros to exactly the size of the
// table's file `file`; ends the generator with a message when the coded picture does not
// fit.
Bytes EncodePicture(const uint8_t* pixels, int file);
