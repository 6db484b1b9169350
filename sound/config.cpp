// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SOUNDS.CFG: the kit's configuration as seven little-endian 16-bit fields, 14 bytes with no
// header, read by the game and written by the setup program.
//
// Owns: KitConfig. Used by: the game's sound services, the setup program.
#include <cstddef>

#include "platform/pc.h"
#include "sound/kit.h"

SoundConfig KitConfig = {-1, -1, -1, -1, -1, 44100, 0};

int KitSetDefaults() {
    KitConfig = {-1, -1, -1, -1, -1, 44100, 0};
    return kKitOk;
}

int KitLoadConfig(const char* fileName) {
    pc::FileHandle handle;
    if (pc::FileOpen(fileName, pc::OpenMode::Read, handle) != 0) return kKitFileNotFound;
    uint16_t fields[7];
    for (uint16_t& field : fields) {
        uint8_t bytes[2];
        std::size_t got = 0;
        if (pc::FileRead(handle, bytes, 2, got) != 0) {
            pc::FileClose(handle);
            return kKitInvalidFileHandle;
        }
        if (got < 2) {
            pc::FileClose(handle);
            return kKitEndOfFile;
        }
        field = uint16_t(bytes[0] | bytes[1] << 8);
    }
    // Only a file read whole takes effect: a short one leaves the configuration as it was.
    if (pc::FileClose(handle) != 0) return kKitInvalidFileHandle;
    KitConfig.deviceNumber = int16_t(fields[0]);
    KitConfig.cardType = int16_t(fields[1]);
    KitConfig.port = int16_t(fields[2]);
    KitConfig.irq = int16_t(fields[3]);
    KitConfig.dma = int16_t(fields[4]);
    KitConfig.mixRate = fields[5];
    KitConfig.outputMode = fields[6];
    return kKitOk;
}

int KitSaveConfig(const char* fileName) {
    const uint16_t fields[7] = {uint16_t(KitConfig.deviceNumber),
                                uint16_t(KitConfig.cardType),
                                uint16_t(KitConfig.port),
                                uint16_t(KitConfig.irq),
                                uint16_t(KitConfig.dma),
                                KitConfig.mixRate,
                                KitConfig.outputMode};
    uint8_t bytes[14];
    for (int i = 0; i < 7; ++i) {
        bytes[2 * i] = uint8_t(fields[i] & 0xFF);
        bytes[2 * i + 1] = uint8_t(fields[i] >> 8);
    }
    // Written whole or not at all: a temporary file renamed over the old one, so a full disk
    // never leaves a damaged SOUNDS.CFG behind.
    switch (pc::SaveRecordFile(fileName, bytes, sizeof bytes)) {
        case 0:
            return kKitOk;
        case pc::kReadFault:
        case pc::kWriteFault:
            return kKitInvalidFileHandle;  // the write itself failed
        default:
            return kKitCannotWriteFile;  // neither opened nor created
    }
}
