// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The KALVO Sound System: the sound kit that both programs call. Every operation returns an
// error code, 0 for success; any other code goes to KitError.
//
// Owns: the kit's error state, its configuration (KitConfig, config.cpp), the current device
// (KitSoundDevice), KitEmsPresent and the record of what is started; the drivers, the
// mixer and the module player below it own the rest (devices.h, mixer.h, modules.h).
// Used by: the game's sound services, the configuration dialog, the setup program.
#pragma once

#include <cstdint>

#include "sound/devices.h"
#include "sound/kiterrors.h"

// The 14-byte configuration of SOUNDS.CFG, seven little-endian 16-bit fields.
struct SoundConfig {
    int16_t deviceNumber;  // 0..4, -1 detect
    int16_t cardType;      // from 1 in the device's card list, -1 the device's own
    int16_t port;          // -1 the device's own
    int16_t irq;
    int16_t dma;
    uint16_t mixRate;     // Hz
    uint16_t outputMode;  // 1 mono, 2 stereo, 4 8-bit, 8 16-bit; 0 the device chooses
};
extern SoundConfig KitConfig;
// The file the setup program saves it in, in the game folder, and the game reads.
constexpr const char* kSoundConfigFile = "SOUNDS.CFG";
// What the setup program saves when No Sound is chosen: the game plays through a card only
// when SOUNDS.CFG holds anything else.
constexpr SoundConfig kNoSoundConfig = {kNoSoundDevice, 1, -1, -1, -1, 44100, 0};
bool IsNoSoundConfig(const SoundConfig& config);

extern const SoundDevice* KitSoundDevice;
extern int KitEmsPresent;

struct KitModule;  // a loaded module, opaque to the programs

// Resets the error state and the five devices' settings (program start).
void KitReset();
int KitSetDefaults();
// SOUNDS.CFG into `config`, taken whole or not at all (a file that ends early changes
// nothing): 0, or the kit's code of the failure. KitLoadConfig reads it into KitConfig.
int KitReadConfig(const char* fileName, SoundConfig& config);
int KitLoadConfig(const char* fileName);
int KitSaveConfig(const char* fileName);
int KitDetect(int* deviceNumber);
int KitInit();
int KitOpenChannels(uint16_t count);
int KitLoadModule(const char* fileName, KitModule** module);
int KitPlayModule(KitModule* module, uint16_t extraChannels);
int KitStopModule(KitModule* module);
int KitFreeModule(KitModule* module);
int KitClose();
// Closes the kit, text mode 3, "KALVO Error: " and the message, the timer vector given back
// (by the exit procedures), exit code 0.
[[noreturn]] void KitError(int code);
