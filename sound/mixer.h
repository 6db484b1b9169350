// The kit's inside: the software mixer behind every card driver and the module players. Every card
// of the stand-in PC plays through the host's audio output, so the five drivers share these
// operations and differ in their settings.
//
// Owns: the instruments, the channels, the master volume and amplification, the list of
// loaded modules and the song that plays (all in mixer.cpp and modules.cpp).
// Used by: sound/ only (devices.cpp, kit.cpp, modules.cpp); the benchmarks and unit tests.
#pragma once

#include <cstdint>

#include "sound/kit.h"

constexpr int kMaxChannels = 32;
constexpr int kMaxInstruments = 256;

// ---- The drivers (devices.cpp) ------------------------------------------------------------

// Puts the five devices' settings back to their table values (program start).
void ResetDeviceSettings();

// ---- The mixer (mixer.cpp) ----------------------------------------------------------------

// Starts the output at `mixRate` Hz in `outputMode` (0: 16-bit stereo); `audible` false for
// the No Sound device, which mixes into nothing. Returns a kit error code.
int MixerStart(uint16_t mixRate, uint16_t outputMode, bool audible);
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

// ---- Modules (modules.cpp) ----------------------------------------------------------------

// Renders the playing song's next `frames` frames into `mix` (added, scaled by `gain`
// in 1/65536). Caller holds the output's lock.
void ModulesRender(int32_t* mix, int frames, int channels, int32_t gain);
// Stops the playing song and frees every module still loaded (KitClose).
void ModulesReset();

// ---- Figures for the benchmarks (modules.cpp) -----------------------------------------------

// Renders `seconds` of a module file through libxmp alone, at `rate` Hz, 16-bit stereo, as
// the reference for the kit's mixing cost. Returns a kit error code.
int RenderModuleAlone(const char* fileName, int rate, int seconds);
