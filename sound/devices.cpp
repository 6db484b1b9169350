// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's five card drivers.
//
// Each SoundDevice is a const record: its card list, the steps the configuration dialog asks,
// its port list and output modes, pointers to its current port, IRQ, DMA and card type, and
// its table of operations. All five play through the stand-in PC's one audio output, so the
// operations are the mixer's (mixer.cpp); No Sound mixes into nothing. Which cards are
// installed is the machine's to say (pc.h); the No Sound device is always present.
#include "sound/devices.h"

#include <iterator>

#include "platform/pc.h"
#include "sound/kiterrors.h"
#include "sound/mixer.h"

namespace {

// ---- Settings -----------------------------------------------------------------------------

const char* const kGusCards[] = {"Gravis UltraSound (GF1 hardware mixing)"};
const char* const kPasCards[] = {"Pro Audio Spectrum", "Pro Audio Spectrum plus",
                                 "Pro Audio Spectrum 16"};
const char* const kWssCards[] = {"Windows Sound System (Crystal/Analog CODEC)"};
const char* const kSbCards[] = {"Sound Blaster 1.0 or clone (DSP v1.xx)",
                                "Sound Blaster 1.5 (DSP v2.00)", "Sound Blaster 2.0 (DSP v2.01)",
                                "Sound Blaster Pro (DSP v3.xx)", "Sound Blaster 16 (DSP v4.00+)"};
const char* const kNoSoundCards[] = {"No Sound"};

const uint16_t kGusPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
const uint16_t kPasPorts[] = {0x388, 0x384, 0x38C, 0x288};
const uint16_t kWssPorts[] = {0x530, 0x604, 0xE80, 0xF40};
const uint16_t kSbPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};

// The settings each device starts with: port, IRQ, DMA, card type.
struct Defaults {
    int16_t port, irq, dma, cardType;
};
constexpr Defaults kDefaults[kDeviceCount] = {
    {0x220, 0, 0, 1},   // UltraSound: DeviceDetect finds its IRQ and DMA
    {0x388, 15, 5, 0},  // Pro Audio Spectrum: the card type comes from DeviceDetect
    {0x530, 9, 3, 1},   // Windows Sound System
    {0x220, 5, 1, 0},   // Sound Blaster: the card type comes from DeviceDetect
    {0, 0, 0, 1},       // No Sound
};

int16_t ports[kDeviceCount], irqs[kDeviceCount], dmas[kDeviceCount], cardTypes[kDeviceCount];

// The card the machine has for a device; the No Sound device is always there.
pc::SoundCard MachineCard(int deviceNumber) {
    switch (deviceNumber) {
        case 0:
            return pc::UltraSound();
        case 1:
            return pc::ProAudioSpectrum();
        case 2:
            return pc::WindowsSoundSystem();
        case 3:
            return pc::SoundBlaster();
        default:
            return {true, 1, 0, 0, 0};
    }
}

}  // namespace

void ResetDeviceSettings() {
    for (int i = 0; i < kDeviceCount; ++i) {
        ports[i] = kDefaults[i].port;
        irqs[i] = kDefaults[i].irq;
        dmas[i] = kDefaults[i].dma;
        cardTypes[i] = kDefaults[i].cardType;
    }
}

namespace {

// ---- Operations ---------------------------------------------------------------------------

// Probing a card: present when the machine has it; then its settings are the card's, its
// model the card type (each device lists its cards in the order of the models).
template <int kDevice>
int Detect(int* present) {
    if (!present) return kKitInvalidArguments;
    const pc::SoundCard card = MachineCard(kDevice);
    *present = card.present ? 1 : 0;
    if (card.present && kDevice != kNoSoundDevice) {
        ports[kDevice] = card.port;
        irqs[kDevice] = card.irq;
        dmas[kDevice] = card.dma;
        cardTypes[kDevice] = card.model;
    }
    return kKitOk;
}

// The output modes the device can give: a request outside them falls back to the nearest the
// card has (an UltraSound asked for 8 bits plays 16), 0 lets the device choose.
uint16_t DeviceMode(uint16_t modes, uint16_t requested) {
    uint16_t channels = requested & (kModeMono | kModeStereo);
    uint16_t bits = requested & (kMode8Bit | kMode16Bit);
    if (channels == (kModeMono | kModeStereo)) channels = kModeStereo;
    if (bits == (kMode8Bit | kMode16Bit)) bits = kMode16Bit;
    if (!(channels & modes)) channels = (modes & kModeStereo) ? kModeStereo : kModeMono;
    // A device without an 8-bit bit (the UltraSound) plays 16 bits only.
    if (bits == kMode8Bit && !(modes & kMode8Bit)) bits = kMode16Bit;
    if (bits == 0) bits = kMode16Bit;
    return channels | bits;
}

template <int kDevice>
int Init(uint16_t mixRate, uint16_t outputMode);

template <int kDevice>
int Close() {
    return MixerStop();
}

}  // namespace

// ---- The five records ---------------------------------------------------------------------

#define KVRA_DEVICE(n, cards, steps, portList, portCount, modes)                            \
    {                                                                                       \
        cards, int(std::size(cards)), steps, &ports[n], &irqs[n], &dmas[n], &cardTypes[n],  \
            portList, portCount, modes, Detect<n>, Init<n>, Close<n>, MixerSetMasterVolume, \
            MixerSetAmplification, MixerPlaySound, MixerSetInstrument, MixerSetPanning,     \
            MixerAddInstrument, MixerRemoveInstrument                                       \
    }

namespace {
// The UltraSound mixes in its own hardware: no IRQ, DMA or rate to ask, and no 8-bit mode.
const SoundDevice kGus =
    KVRA_DEVICE(0, kGusCards, kAskPort | kAskMode, kGusPorts, int(std::size(kGusPorts)),
                kModeMono | kModeStereo | kMode16Bit);
const SoundDevice kPas = KVRA_DEVICE(1, kPasCards, kAskAll | kStepsBit5, kPasPorts,
                                     int(std::size(kPasPorts)), kModesAll);
const SoundDevice kWss = KVRA_DEVICE(2, kWssCards, kAskAll | kStepsBit5, kWssPorts,
                                     int(std::size(kWssPorts)), kModesAll);
const SoundDevice kSb =
    KVRA_DEVICE(3, kSbCards, kAskAll | kStepsBit5, kSbPorts, int(std::size(kSbPorts)), kModesAll);
const SoundDevice kNoSound = KVRA_DEVICE(4, kNoSoundCards, 0, nullptr, 0, 0);

// Starting a card that the machine does not have fails as the hardware would.
template <int kDevice>
int Init(uint16_t mixRate, uint16_t outputMode) {
    if (!MachineCard(kDevice).present) return kKitHardwareFailure;
    const uint16_t modes = KitDevices[kDevice]->outputModes;
    const uint16_t mode = DeviceMode(modes ? modes : kModesAll, outputMode);
    return MixerStart(mixRate, mode & kModeMono ? 1 : 2, mode & kMode8Bit ? 8 : 16,
                      kDevice != kNoSoundDevice);
}
}  // namespace

#undef KVRA_DEVICE

const SoundDevice* const KitDevices[kDeviceCount] = {&kGus, &kPas, &kWss, &kSb, &kNoSound};
