// Placeholder until this screen lands.
#include "game/hallentry.h"

void EnterHallOfFame() {}
