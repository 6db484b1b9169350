// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's sample loader on any SND file and any of the device's sample settings: the
// file read by the kit, added to the device, played through the mixer, removed. The input
// begins with the settings (seeds.h of the generator tells the layout).
#include <vector>

#include "platform/machine/audio.h"
#include "sound/kit.h"
#include "sound/mixer.h"
#include "sound/readfile.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        KitReset();
        KitConfig = {3, -1, -1, -1, -1, 22050, 0};  // a Sound Blaster 16
        fuzz::Require(KitInit() == 0 && KitOpenChannels(4) == 0, "the kit starts");
        return true;
    }();
    (void)ready;
    constexpr std::size_t kSettings = 9;
    if (size < kSettings) return 0;
    const int type = data[0];
    const uint8_t volume = data[1];
    const int loop = data[2];
    const uint16_t loopStart = uint16_t(data[3] | data[4] << 8);
    const uint16_t loopEnd = uint16_t(data[5] | data[6] << 8);
    const uint32_t rate = uint32_t(data[7] | data[8] << 8) * 4;
    fuzz::WriteInput("SND.1", data + kSettings, size - kSettings);

    std::vector<uint8_t> bytes;
    if (KitReadFile("SND.1", bytes, 0xFFFF, kKitInvalidInstrument) != 0) return 0;
    const SoundDevice* device = KitSoundDevice;
    uint16_t handle = 0;
    if (device->DeviceAddInstrument(bytes.data(), type, uint16_t(bytes.size()), loopStart, loopEnd,
                                    volume, loop, 1, &handle) != 0) {
        return 0;
    }
    fuzz::Require(device->DeviceSetInstrument(0, handle) == 0, "an added sample is set");
    if (device->DevicePlaySound(0, rate) == 0) {
        for (int block = 0; block < 4; ++block) {
            int32_t mix[2 * 512] = {};  // the output's buffer starts at zero for each block
            pc::AudioLock();
            MixerRender(mix, 512, 2);
            pc::AudioUnlock();
        }
    }
    fuzz::Require(device->DeviceRemoveInstrument(handle) == 0, "an added sample is removed");
    return 0;
}
