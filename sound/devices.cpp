// The kit's five card drivers and the machine profile they probe.
//
// Each SoundDevice is a const record: its card list, the steps the configuration dialog asks,
// its port list and output modes, pointers to its current port, IRQ, DMA and card type, and
// its table of operations. All five play through the stand-in PC's one audio output, so the
// operations are the mixer's (mixer.cpp); No Sound mixes into nothing.
//
// Which cards the machine has comes from the environment, as DOS users set it up:
//   KVRA_CARDS  the installed cards, comma-separated: gus, pas, pasplus, pas16, wss, sb1,
//               sb15, sb2, sbpro, sb16; "none" for no card at all. Unknown names are skipped.
//               Unset or empty: a Sound Blaster 16, plus an UltraSound when ULTRASND is set.
//   BLASTER     the Sound Blaster's settings, e.g. "A220 I5 D1 H5 T6": A port (hex), I IRQ,
//               D DMA, T type (1 SB 1.0, 3 SB 2.0, 2/4/5 SB Pro, 6 SB 16). Default A220 I5 D1
//               T6.
//   ULTRASND    the UltraSound's settings, "port,dma,dma,irq,irq", e.g. "240,1,1,11,7"
//               (port hex). Default 220,1,1,11,7.
// The No Sound device is always present.
#include <strings.h>

#include <cstdlib>
#include <string>

#include "sound/kit.h"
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

// ---- The machine profile ------------------------------------------------------------------

// The names KVRA_CARDS takes: device and card type.
struct CardName {
    const char* name;
    int device;
    int16_t cardType;
};
constexpr CardName kCardNames[] = {
    {"gus", 0, 1}, {"pas", 1, 1},  {"pasplus", 1, 2}, {"pas16", 1, 3}, {"wss", 2, 1},
    {"sb1", 3, 1}, {"sb15", 3, 2}, {"sb2", 3, 3},     {"sbpro", 3, 4}, {"sb16", 3, 5},
};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A number in `base` from the start of `text`; `fallback` when no digit is there or the value
// does not fit in 16 bits.
int16_t Number(const std::string& text, std::size_t at, int base, int16_t fallback) {
    if (at >= text.size()) return fallback;
    char* end = nullptr;
    long value = std::strtol(text.c_str() + at, &end, base);
    if (end == text.c_str() + at || value < 0 || value > 0x7FFF) return fallback;
    return int16_t(value);
}

// BLASTER: letters followed by values, separated by blanks.
void ReadBlaster(InstalledCard& card) {
    const std::string text = Env("BLASTER");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i - 1] != ' ' && text[i - 1] != '\t') continue;
        switch (text[i] & ~0x20) {
            case 'A':
                card.port = Number(text, i + 1, 16, card.port);
                break;
            case 'I':
                card.irq = Number(text, i + 1, 10, card.irq);
                break;
            case 'D':
                card.dma = Number(text, i + 1, 10, card.dma);
                break;
            case 'T':
                switch (Number(text, i + 1, 10, 6)) {
                    case 1:
                        card.cardType = 1;
                        break;
                    case 3:
                        card.cardType = 3;
                        break;
                    case 2:
                    case 4:
                    case 5:
                        card.cardType = 4;
                        break;
                    default:
                        card.cardType = 5;
                        break;
                }
                break;
            default:
                break;
        }
    }
}

// ULTRASND: port (hex), playback DMA, record DMA, GF1 IRQ, MIDI IRQ.
void ReadUltrasnd(InstalledCard& card) {
    const std::string text = Env("ULTRASND");
    std::size_t field = 0, start = 0;
    while (start <= text.size() && field < 4) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        if (field == 0) card.port = Number(part, 0, 16, card.port);
        if (field == 1) card.dma = Number(part, 0, 10, card.dma);
        if (field == 3) card.irq = Number(part, 0, 10, card.irq);
        ++field;
        start = comma + 1;
    }
}

}  // namespace

InstalledCard ProfileCard(int deviceNumber) {
    InstalledCard card{};
    switch (deviceNumber) {
        case 0:
            card = {false, 1, 0x220, 11, 1};
            ReadUltrasnd(card);
            break;
        case 1:
            card = {false, 3, 0x388, 15, 5};
            break;
        case 2:
            card = {false, 1, 0x530, 9, 3};
            break;
        case 3:
            card = {false, 5, 0x220, 5, 1};
            ReadBlaster(card);
            break;
        case 4:
            card = {true, 1, 0, 0, 0};
            return card;
        default:
            return card;
    }

    const std::string cards = Env("KVRA_CARDS");
    if (cards.empty()) {
        card.present = deviceNumber == 3 || (deviceNumber == 0 && std::getenv("ULTRASND"));
        return card;
    }
    std::size_t start = 0;
    while (start <= cards.size()) {
        std::size_t comma = cards.find(',', start);
        if (comma == std::string::npos) comma = cards.size();
        std::string name = cards.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        for (const CardName& known : kCardNames) {
            if (known.device == deviceNumber && strcasecmp(name.c_str(), known.name) == 0) {
                card.present = true;
                // BLASTER's type gives way to the card named outright.
                card.cardType = known.cardType;
            }
        }
        start = comma + 1;
    }
    return card;
}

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

// Probing a card: present when the profile has it; then its settings are the card's.
template <int kDevice>
int Detect(int* present) {
    if (!present) return kKitInvalidArguments;
    const InstalledCard card = ProfileCard(kDevice);
    *present = card.present ? 1 : 0;
    if (card.present && kDevice != 4) {
        ports[kDevice] = card.port;
        irqs[kDevice] = card.irq;
        dmas[kDevice] = card.dma;
        cardTypes[kDevice] = card.cardType;
    }
    return 0;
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

#define KVRA_DEVICE(n, cards, steps, portList, portCount, modes)                             \
    {                                                                                        \
        cards, int(sizeof cards / sizeof cards[0]), steps, &ports[n], &irqs[n], &dmas[n],    \
            &cardTypes[n], portList, portCount, modes, Detect<n>, Init<n>, Close<n>,         \
            MixerSetMasterVolume, MixerSetAmplification, MixerPlaySound, MixerSetInstrument, \
            MixerSetPanning, MixerAddInstrument, MixerRemoveInstrument                       \
    }

namespace {
const SoundDevice kGus = KVRA_DEVICE(0, kGusCards, 0x11, kGusPorts, 6, 0x0B);
const SoundDevice kPas = KVRA_DEVICE(1, kPasCards, 0x3F, kPasPorts, 4, 0x0F);
const SoundDevice kWss = KVRA_DEVICE(2, kWssCards, 0x3F, kWssPorts, 4, 0x0F);
const SoundDevice kSb = KVRA_DEVICE(3, kSbCards, 0x3F, kSbPorts, 6, 0x0F);
const SoundDevice kNoSound = KVRA_DEVICE(4, kNoSoundCards, 0x00, nullptr, 0, 0x00);

// Starting a card that the machine does not have fails as the hardware would.
template <int kDevice>
int Init(uint16_t mixRate, uint16_t outputMode) {
    if (!ProfileCard(kDevice).present) return kKitHardwareFailure;
    const uint16_t modes = KitDevices[kDevice]->outputModes;
    return MixerStart(mixRate, DeviceMode(modes ? modes : 0x0F, outputMode), kDevice != 4);
}
}  // namespace

#undef KVRA_DEVICE

const SoundDevice* const KitDevices[kDeviceCount] = {&kGus, &kPas, &kWss, &kSb, &kNoSound};
