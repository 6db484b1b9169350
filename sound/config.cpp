// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// SOUNDS.CFG: the kit's configuration as seven little-endian 16-bit fields, 14 bytes with no
// header, read by the game and written by the setup program; the one reader of the file,
// which the game's start-up also asks whether it names a card.
//
// Owns: KitConfig. Used by: the game's start-up and sound services, the setup program.
#include <cstddef>

#include "platform/pc.h"
#include "sound/kit.h"

SoundConfig KitConfig = {-1, -1, -1, -1, -1, 44100, 0};

int KitSetDefaults() {
    KitConfig = {-1, -1, -1, -1, -1, 44100, 0};
    return kKitOk;
}

bool IsNoSoundConfig(const SoundConfig& c) {
    const SoundConfig& n = kNoSoundConfig;
    return c.deviceNumber == n.deviceNumber && c.cardType == n.cardType && c.port == n.port &&
           c.irq == n.irq && c.dma == n.dma && c.mixRate == n.mixRate &&
           c.outputMode == n.outputMode;
}

int KitReadConfig(const char* fileName, SoundConfig& config) {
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
    config.deviceNumber = int16_t(fields[0]);
    config.cardType = int16_t(fields[1]);
    config.port = int16_t(fields[2]);
    config.irq = int16_t(fields[3]);
    config.dma = int16_t(fields[4]);
    config.mixRate = fields[5];
    config.outputMode = fields[6];
    return kKitOk;
}

int KitLoadConfig(const char* fileName) {
    return KitReadConfig(fileName, KitConfig);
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
