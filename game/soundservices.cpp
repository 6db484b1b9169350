// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's sound services over the kit: starting the kit from SOUNDS.CFG, the button
// sample and the four songs, the beep on the card or the PC speaker, and the release of it
// all. Every kit operation that fails ends the program through KitError.
//
// Owns: SoundMode, CardAvailable, BeepSample, IntroSample, the four songs, the game's sound
// device and the record of the song that plays.
#include "game/soundservices.h"

#include <new>
#include <vector>

#include "graphics/datafiles.h"
#include "platform/pc.h"
#include "sound/kit.h"
#include "sound/readfile.h"

uint8_t SoundMode = kSoundSilent;
bool CardAvailable = false;
uint16_t BeepSample = 0;
uint16_t IntroSample = 0;
KitModule* GameSong = nullptr;
KitModule* MenuSong = nullptr;
KitModule* EndSong = nullptr;
KitModule* HallSong = nullptr;

namespace {

// The game's sound device, taken from the kit once it runs.
const SoundDevice* device = nullptr;
// The last song started and not stopped since, so that the release can stop it first.
KitModule* songPlaying = nullptr;

// The largest sample the device takes: a 16-bit length in a 64 KiB segment, less the
// paragraph the memory manager keeps for itself.
constexpr uint32_t kMaxSampleLength = 65519;

void Check(int error) {
    if (error != 0) KitError(error);
}

// Texts in code page 437: 84h is the small a with dots.
constexpr const char* kNoEmsLine1 =
    "K.V.R.A ei voi soittaa \x84\x84nikortilla musiikkeja koska et ole ladannut EMS\r\n";
constexpr const char* kNoEmsLine2 = "ajuria (esim. EMM386).\x07\r\n";

}  // namespace

void StartSound(bool cardConfigured) {
    CardAvailable = cardConfigured;
    if (CardAvailable) {
        SoundMode = kSoundCard;
        Check(KitSetDefaults());
        Check(KitLoadConfig(kSoundConfigFile));
        Check(KitInit());
        if (KitEmsPresent == 0) {
            pc::BeginMessage();
            pc::ConsoleTextColour(12);
            pc::ConsoleWrite("\r\n");
            pc::ConsoleWrite(kNoEmsLine1);
            pc::ConsoleWrite(kNoEmsLine2);
            pc::ConsoleTextColour(7);
            CardAvailable = false;
            Check(KitClose());
            // One key press; an extended key's second code belongs to it.
            if (pc::ReadKey() == pc::kExtendedKey) pc::ReadKey();
        }
    }
    if (CardAvailable) {
        device = KitSoundDevice;
        Check(KitOpenChannels(9));
        Check(device->DeviceSetMasterVolume(50));
        Check(device->DeviceSetAmplification(108));
        Check(device->DeviceSetPanning(0, 0));
    } else {
        SoundMode = kSoundSilent;
    }
}

void LoadSounds() {
    BeepSample = LoadSample(kDataFiles[kSnd1].name);
    Check(KitLoadModule(kDataFiles[kSong2].name, &GameSong));
    Check(KitLoadModule(kDataFiles[kSong1].name, &MenuSong));
    Check(KitLoadModule(kDataFiles[kSong3].name, &EndSong));
    Check(KitLoadModule(kDataFiles[kSong4].name, &HallSong));
}

uint16_t LoadSample(const char* fileName) {
    // The device keeps its own copy of the data; the buffer goes with this call.
    std::vector<uint8_t> buffer;
    Check(KitReadFile(fileName, buffer, kMaxSampleLength, kKitInvalidInstrument));
    const uint32_t length = uint32_t(buffer.size());

    uint16_t sample = 0;
    Check(device->DeviceAddInstrument(buffer.data(), 1, uint16_t(length), 0, 0, 64, 0, 1, &sample));
    return sample;
}

void PlaySample(uint16_t handle, uint32_t rate) {
    Check(device->DeviceSetInstrument(0, handle));
    Check(device->DevicePlaySound(0, rate));
}

void RemoveSample(uint16_t handle) {
    Check(device->DeviceRemoveInstrument(handle));
}

void Beep() {
    switch (SoundMode) {
        case kSoundCard:
            PlaySample(BeepSample, 9000);
            break;
        case kSoundSpeaker:
            pc::Sound(200);
            pc::Delay(1);
            pc::NoSound();
            break;
        default:
            break;
    }
}

void PlaySong(KitModule* song) {
    Check(KitPlayModule(song, 0));
    songPlaying = song;
}

void StopSong(KitModule* song) {
    Check(KitStopModule(song));
    if (songPlaying == song) songPlaying = nullptr;
}

void ReleaseSounds() {
    if (songPlaying) StopSong(songPlaying);
    RemoveSample(BeepSample);
    for (KitModule** song : {&GameSong, &MenuSong, &EndSong, &HallSong}) {
        Check(KitFreeModule(*song));
        *song = nullptr;
    }
    Check(KitClose());
    device = nullptr;
}
