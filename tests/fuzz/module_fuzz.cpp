// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's module loader on any SONG file, through the kit's own operations: loaded,
// played for a few blocks through the mixer, stopped and freed.
#include "platform/machine/audio.h"
#include "sound/kit.h"
#include "sound/mixer.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        KitReset();
        KitConfig = {3, -1, -1, -1, -1, 22050, 0};  // a Sound Blaster 16
        fuzz::Require(KitInit() == 0 && KitOpenChannels(kMaxChannels) == 0, "the kit starts");
        return true;
    }();
    (void)ready;
    fuzz::WriteInput("SONG.1", data, size);
    KitModule* song = nullptr;
    if (KitLoadModule("SONG.1", &song) != 0) return 0;
    if (KitPlayModule(song, 0) == 0) {
        for (int block = 0; block < 4; ++block) {
            int32_t mix[2 * 512] = {};  // the output's buffer starts at zero for each block
            pc::AudioLock();
            MixerRender(mix, 512, 2);
            pc::AudioUnlock();
        }
        fuzz::Require(KitStopModule(song) == 0, "a playing song stops");
    }
    fuzz::Require(KitFreeModule(song) == 0, "a loaded song is freed");
    return 0;
}
