// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine profile, as DOS users set a machine up: whether it has an expanded memory
// manager, and which sound cards are installed with which resources.
//
// Cards come from the environment:
//   KVRA_CARDS  the installed cards, comma-separated: gus, pas, pasplus, pas16, wss, sb1,
//               sb15, sb2, sbpro, sb16; "none" for no card at all. Unknown names are skipped.
//               Unset or empty: a Sound Blaster 16, plus an UltraSound when ULTRASND is set.
//   BLASTER     the Sound Blaster's settings, e.g. "A220 I5 D1 H5 T6": A port (hex), I IRQ,
//               D DMA, T type (1 SB 1.0, 3 SB 2.0, 2/4/5 SB Pro, 6 SB 16). Default A220 I5 D1
//               T6.
//   ULTRASND    the UltraSound's settings, "port,dma,dma,irq,irq", e.g. "240,1,1,11,7"
//               (port hex). Default 220,1,1,11,7.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc.h"

namespace pc {

namespace {

enum class Family { UltraSound, ProAudioSpectrum, WindowsSoundSystem, SoundBlaster };

// The names KVRA_CARDS takes: the card's family and model.
struct CardName {
    const char* name;
    Family family;
    int16_t model;
};
constexpr CardName kCardNames[] = {
    {"gus", Family::UltraSound, 1},           {"pas", Family::ProAudioSpectrum, 1},
    {"pasplus", Family::ProAudioSpectrum, 2}, {"pas16", Family::ProAudioSpectrum, 3},
    {"wss", Family::WindowsSoundSystem, 1},   {"sb1", Family::SoundBlaster, 1},
    {"sb15", Family::SoundBlaster, 2},        {"sb2", Family::SoundBlaster, 3},
    {"sbpro", Family::SoundBlaster, 4},       {"sb16", Family::SoundBlaster, 5},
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
void ReadBlaster(SoundCard& card) {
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
                        card.model = 1;
                        break;
                    case 3:
                        card.model = 3;
                        break;
                    case 2:
                    case 4:
                    case 5:
                        card.model = 4;
                        break;
                    default:
                        card.model = 5;
                        break;
                }
                break;
            default:
                break;
        }
    }
}

// ULTRASND: port (hex), playback DMA, record DMA, GF1 IRQ, MIDI IRQ.
void ReadUltrasnd(SoundCard& card) {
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

// Whether KVRA_CARDS (or, without it, the default machine) has a card of `family`; a card
// named outright also gives its model, before BLASTER's type.
void Installed(Family family, SoundCard& card) {
    const std::string cards = Env("KVRA_CARDS");
    if (cards.empty()) {
        card.present = family == Family::SoundBlaster ||
                       (family == Family::UltraSound && std::getenv("ULTRASND"));
        return;
    }
    std::size_t start = 0;
    while (start <= cards.size()) {
        std::size_t comma = cards.find(',', start);
        if (comma == std::string::npos) comma = cards.size();
        std::string name = cards.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        for (const CardName& known : kCardNames) {
            if (known.family == family && strcasecmp(name.c_str(), known.name) == 0) {
                card.present = true;
                card.model = known.model;
            }
        }
        start = comma + 1;
    }
}

}  // namespace

bool EmsPresent() {
    const char* ems = std::getenv("KVRA_EMS");
    return !(ems && std::strcmp(ems, "0") == 0);
}

SoundCard UltraSound() {
    SoundCard card = {false, 1, 0x220, 11, 1};
    ReadUltrasnd(card);
    Installed(Family::UltraSound, card);
    return card;
}

SoundCard ProAudioSpectrum() {
    SoundCard card = {false, 3, 0x388, 15, 5};
    Installed(Family::ProAudioSpectrum, card);
    return card;
}

SoundCard WindowsSoundSystem() {
    SoundCard card = {false, 1, 0x530, 9, 3};
    Installed(Family::WindowsSoundSystem, card);
    return card;
}

SoundCard SoundBlaster() {
    SoundCard card = {false, 5, 0x220, 5, 1};
    ReadBlaster(card);
    Installed(Family::SoundBlaster, card);
    return card;
}

}  // namespace pc
