// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's software mixer behind every card driver. Every card of the stand-in PC plays
// through the host's audio output, so the five drivers share these operations and differ in
// their settings; the song that plays is mixed in from the module player.
//
// Owns: the instruments, the channels, the master volume and amplification and the output's
// format (mixer.cpp). Used by: the drivers (devices.cpp), the kit (kit.cpp); the benchmarks
// and unit tests.
#pragma once

#include <cstdint>

constexpr int kMaxChannels = 32;
constexpr int kMaxInstruments = 256;

// Starts the output at `mixRate` Hz with `channels` (1 or 2) of `bits` (8 or 16); `audible`
// false for the No Sound device, which mixes into nothing. Returns a kit error code.
int MixerStart(uint16_t mixRate, int channels, int bits, bool audible);
int MixerStop();
bool MixerRunning();
int MixerOpenChannels(uint16_t count);
uint16_t MixerChannelsOpen();
int MixerRate();

// The device operations every driver shares.
int MixerSetMasterVolume(uint8_t volume);
int MixerSetAmplification(uint16_t amplification);
int MixerPlaySound(uint16_t channel, uint32_t rate);
int MixerSetInstrument(uint16_t channel, uint16_t handle);
int MixerSetPanning(uint16_t channel, int16_t panning);
int MixerAddInstrument(const uint8_t* sample, int sampleType, uint16_t length, uint16_t loopStart,
                       uint16_t loopEnd, uint8_t volume, int loop, int copy, uint16_t* handle);
int MixerRemoveInstrument(uint16_t handle);
// Drops every instrument and channel (KitClose).
void MixerReset();

// Adds `frames` frames of the mix (sample channels and the song) into a 32-bit buffer of
// `channels` interleaved channels, full scale 32767. Caller holds the output's lock.
void MixerRender(int32_t* mix, int frames, int channels);
// The same mix as the whole of a 16-bit stream, when it is the song alone (or silence) and
// needs no sum in 32 bits; false, with nothing rendered, when samples play or the song
// cannot go straight out. Caller holds the output's lock.
bool MixerRenderStream(uint8_t* samples, int frames, int channels);
