// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's whole-file reader, for its loaders of modules and samples.
//
// Owns: nothing. Used by: the module player, the game's sample loader.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/kiterrors.h"

// Reads a whole file into `bytes`: kKitCannotOpenFile, kKitCannotReadFile, `tooLong` when it
// is longer than `maxSize`, kKitOutOfMemory when memory runs out.
int KitReadFile(const char* fileName, std::vector<uint8_t>& bytes, uint32_t maxSize = 0xFFFFFFFFu,
                int tooLong = kKitInvalidArguments);
