// Placeholder until this screen lands.
#include "game/soundsettings.h"

void SoundSettings() {}
