// The KALVO Sound System: the sound kit that both programs call. Every operation returns an
// error code, 0 for success; any other code goes to KitError.
//
// Owns: the kit's error state, its configuration (KitConfig), the five SoundDevices, the
// current device (KitSoundDevice), KitEmsPresent, the open channels, the loaded modules.
// Used by: the game's sound services, the configuration dialog, the setup program.
#pragma once

#include <cstdint>
#include <vector>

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

// Steps the dialog asks for a device.
constexpr uint16_t kAskPort = 0x01, kAskIrq = 0x02, kAskDma = 0x04, kAskRate = 0x08,
                   kAskMode = 0x10;
// Output-mode bits.
constexpr uint16_t kModeMono = 1, kModeStereo = 2, kMode8Bit = 4, kMode16Bit = 8;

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
// 0 Gravis UltraSound, 1 Pro Audio Spectrum, 2 Windows Sound System, 3 Sound Blaster,
// 4 No Sound.
extern const SoundDevice* const KitDevices[kDeviceCount];
extern const SoundDevice* KitSoundDevice;
extern int KitEmsPresent;

struct KitModule;  // a loaded module, opaque to the programs

// Resets the error state and the five devices' settings (program start).
void KitReset();
int KitSetDefaults();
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
// Reads a whole file for the kit's loaders into `bytes`: kKitCannotOpenFile, kKitCannotReadFile,
// `tooLong` when it is longer than `maxSize`, kKitOutOfMemory when memory runs out.
int KitReadFile(const char* fileName, std::vector<uint8_t>& bytes, uint32_t maxSize = 0xFFFFFFFFu,
                int tooLong = kKitInvalidArguments);
[[noreturn]] void KitError(int code);
