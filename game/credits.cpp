// Placeholder until this screen lands.
#include "game/credits.h"

void ShowCredits() {}
