// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's module player: ProTracker modules loaded into memory, the one song that plays,
// and its share of the mix. The kit calls it and hands it what it needs of the mixer (the
// mixing rate and the channels open); the mixer adds its output to the mix.
//
// Owns: every loaded KitModule and the song that plays (modules.cpp).
// Used by: the kit (kit.cpp), the mixer (ModulesRender), the benchmarks.
#pragma once

#include <cstdint>

struct KitModule;

// Loads a module file: kKitInvalidModule for anything but a ProTracker module ("M.K.",
// "M!K!", "FLT4", "OCTA", "nCHN"), the reader's codes for a file that cannot be read.
int ModuleLoad(const char* fileName, KitModule** module);
bool ModuleIsLoaded(const KitModule* module);
// Starts the song from its beginning at `mixRate`, in place of one that plays; it needs its
// own channels and `extraChannels` among the `channelsOpen`.
int ModulePlay(KitModule* module, uint16_t extraChannels, int channelsOpen, int mixRate);
// Stops the song if it is the one that plays.
void ModuleStop(KitModule* module);
void ModuleFree(KitModule* module);
// Stops the song that plays and frees every module still loaded (KitClose).
void ModulesReset();

// Renders the playing song's next `frames` frames into `mix` (added, scaled by `gain`
// in 1/65536). Caller holds the output's lock.
void ModulesRender(int32_t* mix, int frames, int channels, int32_t gain);

// Renders `seconds` of a module file through libxmp alone, at `rate` Hz, 16-bit stereo, as
// the reference for the kit's mixing cost (benchmarks). Returns a kit error code.
int RenderModuleAlone(const char* fileName, int rate, int seconds);
