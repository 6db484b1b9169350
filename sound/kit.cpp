// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's life: reset at program start, detection, start and close of the current device,
// the channels, the songs (over the module player) and the error exit.
//
// Owns: KitSoundDevice, KitEmsPresent, the kit's error state (the last code reported) and
// the record of what is up, so that KitClose undoes exactly that.
#include "sound/kit.h"

#include "platform/pc.h"
#include "sound/mixer.h"
#include "sound/modules.h"

const SoundDevice* KitSoundDevice = nullptr;
int KitEmsPresent = 0;

namespace {

int lastError = 0;
// The device that KitInit started, until KitClose stops it.
const SoundDevice* startedDevice = nullptr;

}  // namespace

void KitReset() {
    lastError = 0;
    startedDevice = nullptr;
    KitSoundDevice = nullptr;
    KitEmsPresent = 0;
    ResetDeviceSettings();
    KitSetDefaults();
}

int KitDetect(int* deviceNumber) {
    if (!deviceNumber) return kKitInvalidArguments;
    for (int i = 0; i < kDeviceCount; ++i) {
        int present = 0;
        const int error = KitDevices[i]->DeviceDetect(&present);
        if (error != 0) return error;
        if (present) {
            *deviceNumber = i;
            return kKitOk;
        }
    }
    *deviceNumber = -1;
    return kKitHardwareFailure;
}

int KitInit() {
    if (startedDevice) return kKitOk;
    // Expanded memory is the kit's home for samples and songs; the profile says whether the
    // machine has a manager for it.
    KitEmsPresent = pc::EmsPresent() ? 1 : 0;

    int number = KitConfig.deviceNumber;
    if (number == -1) {
        const int error = KitDetect(&number);
        if (error != 0) return error;
    }
    if (number < 0 || number >= kDeviceCount) return kKitInvalidArguments;
    const SoundDevice* device = KitDevices[number];
    if (KitConfig.port != -1) *device->port = KitConfig.port;
    if (KitConfig.irq != -1) *device->irq = KitConfig.irq;
    if (KitConfig.dma != -1) *device->dma = KitConfig.dma;
    if (KitConfig.cardType != -1) *device->cardType = KitConfig.cardType;

    const int error = device->DeviceInit(KitConfig.mixRate, KitConfig.outputMode);
    if (error != 0) return error;
    startedDevice = device;
    KitSoundDevice = device;
    return kKitOk;
}

int KitOpenChannels(uint16_t count) {
    if (!startedDevice) return kKitChannelsNotOpen;
    return MixerOpenChannels(count);
}

int KitLoadModule(const char* fileName, KitModule** module) {
    return ModuleLoad(fileName, module);
}

int KitPlayModule(KitModule* module, uint16_t extraChannels) {
    if (!module || !ModuleIsLoaded(module)) return kKitInvalidArguments;
    if (!MixerRunning()) return kKitChannelsNotOpen;
    return ModulePlay(module, extraChannels, MixerChannelsOpen(), MixerRate());
}

int KitStopModule(KitModule* module) {
    if (!module || !ModuleIsLoaded(module)) return kKitInvalidArguments;
    ModuleStop(module);
    return kKitOk;
}

int KitFreeModule(KitModule* module) {
    if (!module || !ModuleIsLoaded(module)) return kKitInvalidArguments;
    ModuleFree(module);
    return kKitOk;
}

int KitClose() {
    // Songs first: a song is stopped before what it plays from is released.
    ModulesReset();
    MixerReset();
    if (!startedDevice) return kKitOk;
    const SoundDevice* device = startedDevice;
    startedDevice = nullptr;
    return device->DeviceClose();
}

void KitError(int code) {
    lastError = code;
    const int closeError = KitClose();
    pc::SetVideoMode(pc::kTextMode);
    // A card that does not answer is mended by choosing another in the sound setup.
    pc::BeginMessage(closeError == 0 && code == kKitHardwareFailure ? pc::MessageAbout::SoundCard
                                                                    : pc::MessageAbout::Failure);
    if (closeError != 0) {
        pc::ConsoleWrite("FATAL KALVO uninitialization failure: ");
        pc::ConsoleWrite(KitErrorMessage(closeError));
    } else {
        pc::ConsoleWrite("KALVO Error: ");
        pc::ConsoleWrite(KitErrorMessage(code));
    }
    pc::ConsoleWrite("\r\n");
    // The exit procedures give the timer vector back.
    pc::Exit(0);
}
