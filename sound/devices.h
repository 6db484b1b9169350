// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's five card drivers: each a const record of its settings and its table of
// operations, as the kit and the configuration dialog see them.
//
// Owns: the five SoundDevices and their current settings (devices.cpp).
// Used by: the kit (kit.h includes it for the programs), the configuration dialog.
#pragma once

#include <cstdint>

// Steps the dialog asks for a device. Bit 5 is set in the records of the three cards that
// take every setting and asked for by no step.
constexpr uint16_t kAskPort = 0x01, kAskIrq = 0x02, kAskDma = 0x04, kAskRate = 0x08,
                   kAskMode = 0x10, kStepsBit5 = 0x20;
constexpr uint16_t kAskAll = kAskPort | kAskIrq | kAskDma | kAskRate | kAskMode;
// Output-mode bits.
constexpr uint16_t kModeMono = 1, kModeStereo = 2, kMode8Bit = 4, kMode16Bit = 8;
constexpr uint16_t kModesAll = kModeMono | kModeStereo | kMode8Bit | kMode16Bit;

struct SoundDevice {
    // Settings, as the kit sets them up at program start; DeviceDetect may change the
    // port, IRQ, DMA and card type.
    const char* const* cardNames;
    int cardCount;
    uint16_t steps;
    int16_t* port;
    int16_t* irq;
    int16_t* dma;
    int16_t* cardType;
    const uint16_t* portList;
    int portCount;
    uint16_t outputModes;
    // The table of operations, in this order.
    int (*DeviceDetect)(int* present);
    int (*DeviceInit)(uint16_t mixRate, uint16_t outputMode);
    int (*DeviceClose)();
    int (*DeviceSetMasterVolume)(uint8_t volume);
    int (*DeviceSetAmplification)(uint16_t amplification);
    int (*DevicePlaySound)(uint16_t channel, uint32_t rate);
    int (*DeviceSetInstrument)(uint16_t channel, uint16_t handle);
    int (*DeviceSetPanning)(uint16_t channel, int16_t panning);
    int (*DeviceAddInstrument)(const uint8_t* sample, int sampleType, uint16_t length,
                               uint16_t loopStart, uint16_t loopEnd, uint8_t volume, int loop,
                               int copy, uint16_t* handle);
    int (*DeviceRemoveInstrument)(uint16_t handle);
};

constexpr int kDeviceCount = 5;
constexpr int kNoSoundDevice = 4;
// 0 Gravis UltraSound, 1 Pro Audio Spectrum, 2 Windows Sound System, 3 Sound Blaster,
// 4 No Sound.
extern const SoundDevice* const KitDevices[kDeviceCount];

// Puts the five devices' settings back to their table values (program start).
void ResetDeviceSettings();
