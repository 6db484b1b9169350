// Placeholder until this screen lands.
#include "game/intro.h"

void ShowIntro() {}
