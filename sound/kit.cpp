// Placeholder until the kit lands.
#include "sound/kit.h"

#include "platform/pc.h"

SoundConfig KitConfig;
const SoundDevice* KitSoundDevice = nullptr;
int KitEmsPresent = 0;
void KitReset() {}
int KitClose() { return 0; }
void KitError(int) { pc::Exit(0); }
