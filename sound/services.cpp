// Placeholder until the sound services land: the game runs silent.
#include "sound/services.h"

// Keeps the sound state at fixed starting values behind calls that do no work: LoadSample returns
// 0 for any name without opening a file.
uint8_t SoundMode = 3;
bool CardAvailable = false;
uint16_t BeepSample = 0;
uint16_t IntroSample = 0;
KitModule* GameSong = nullptr;
KitModule* MenuSong = nullptr;
KitModule* EndSong = nullptr;
KitModule* HallSong = nullptr;

// Puts the mode back to 3 if it was changed.
void StartSound() { SoundMode = 3; }
void LoadSounds() {}
uint16_t LoadSample(const char*) { return 0; }
void PlaySample(uint16_t, uint32_t) {}
void RemoveSample(uint16_t) {}
void Beep() {}
void PlaySong(KitModule*) {}
void StopSong(KitModule*) {}
void ReleaseSounds() {}
