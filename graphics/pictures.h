// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Picture files and run-length decoding: the decoder, the three standing picture buffers
// and the three bound picture files that ReloadPictures refills them from.
//
// Owns: MenuBuffer, BoardBuffer, EndBuffer (allocated by the start-up's CheckDataFiles,
// released by ReleaseResources) and the bindings of BoardPictureFile ("pict.1"),
// MenuPictureFile ("pict.2") and EndPictureFile ("pict.6").
// Used by: the start-up, the menu, the game, the game over, the intro, story and credits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/datafiles.h"
#include "graphics/screen.h"

extern uint8_t* MenuBuffer;
extern uint8_t* BoardBuffer;
extern uint8_t* EndBuffer;

// The sizes the readers read: each picture file whole.
constexpr uint32_t kBoardPictureSize = kDataFiles[kPict1].size;  // raw
constexpr uint32_t kMenuPictureSize = kDataFiles[kPict2].size;
constexpr uint32_t kCreditsPictureSize = kDataFiles[kPict3].size;
constexpr uint32_t kIntroPictureSize = kDataFiles[kPict5].size;
constexpr uint32_t kEndPictureSize = kDataFiles[kPict6].size;
constexpr uint32_t kStoryPictureSize = kDataFiles[kPict7].size;
constexpr uint32_t kSecondStoryPictureSize = kDataFiles[kPict8].size;
static_assert(kBoardPictureSize == kFrameSize, "the board is stored raw");

// Allocates the three buffers in the order Menu, Board, End; false when they cannot all be had.
bool AllocatePictureBuffers();
void FreePictureBuffers();

// Decodes a coded picture from `source` (a full 64000-byte buffer) into `target`. Output
// past the 64000th pixel is dropped, and the source is never read past its 64000 bytes.
void DecodePicture(const uint8_t* source, uint8_t* target);

// Binds the three picture files to their names (start-up); they are not opened here.
void BindPictureFiles();
// Refills MenuBuffer (PICT.2), EndBuffer (PICT.6) and BoardBuffer (PICT.1), reopening each
// file from its first byte. A failure ends the program with the I/O error report.
void ReloadPictures();
// Closes EndPictureFile, MenuPictureFile, BoardPictureFile in that order (when open).
void ClosePictureFiles();

// Opens a picture file by name, reads exactly `size` bytes into `buffer` and closes it; a
// failure ends the program with the I/O error report (used by the intro, story, credits).
void ReadPictureFile(const char* name, uint8_t* buffer, uint32_t size);
