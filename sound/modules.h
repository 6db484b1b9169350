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
// The same frames as the whole of a 16-bit stereo stream (`samples`, silence where no song
// plays), when nothing needs adding to them: for libxmp's own rate and a gain of at most
// unity. False, with nothing rendered, otherwise. Caller holds the output's lock.
bool ModulesRenderStream(uint8_t* samples, int frames, int channels, int32_t gain);

// libxmp alone, the reference for the kit's mixing cost (benchmarks): a module file loaded
// and libxmp's player started on it at `rate` Hz, 16-bit stereo, with the kit's player
// settings (a kit error code); `seconds` of it rendered as a program of libxmp's own would,
// into a buffer of 1024 frames; the player ended and the module freed.
int ModuleAloneStart(const char* fileName, int rate, KitModule** module);
void ModuleAloneRender(KitModule* module, int rate, int seconds);
void ModuleAloneEnd(KitModule* module);
