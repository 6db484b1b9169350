// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's sound services over the kit: samples, songs, the button beep and the PC
// speaker, started and released with the game.
//
// Owns: SoundMode, CardAvailable, BeepSample, IntroSample, MenuSong, GameSong, EndSong,
// HallSong, of which it alone writes CardAvailable. Used by: the start-up, the menu, the
// game, game over, hall of fame entry, sound settings, intro, the shutdown.
#pragma once

#include <cstdint>

#include "sound/kit.h"

// What plays the game's sound: the card, the PC speaker or nothing.
constexpr uint8_t kSoundCard = 1, kSoundSpeaker = 2, kSoundSilent = 3;
extern uint8_t SoundMode;
extern bool CardAvailable;
extern uint16_t BeepSample;
extern uint16_t IntroSample;
extern KitModule* GameSong;
extern KitModule* MenuSong;
extern KitModule* EndSong;
extern KitModule* HallSong;

// Starts the kit from SOUNDS.CFG when it names a card (the start-up's check says so) and
// the machine has expanded memory for the music, else plays silent: CardAvailable tells
// which from then on.
void StartSound(bool cardConfigured);
void LoadSounds();
uint16_t LoadSample(const char* fileName);
void PlaySample(uint16_t handle, uint32_t rate);
void RemoveSample(uint16_t handle);
void Beep();
void PlaySong(KitModule* song);
void StopSong(KitModule* song);
void ReleaseSounds();
