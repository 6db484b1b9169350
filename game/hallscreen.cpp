// Placeholder until this screen lands.
#include "game/hallscreen.h"

void ShowHallOfFame() {}
