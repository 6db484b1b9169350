// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Seed inputs for the fuzz targets: for each target a folder of small, valid examples of
// what it reads, made with the generator's own pictures, samples and module writer.
//
// Used by: tools/gen.cpp (kvra_gen --seeds FOLDER), for the fuzz build.
#pragma once

#include <string>

// Writes FOLDER/<target>/<seed> for the targets picture, reload, hall, keys, config, module,
// sample and script; false when a file cannot be written.
bool WriteSeedCorpora(const std::string& folder);
