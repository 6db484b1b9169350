// Placeholder until the hall of fame file lands.
#include "game/halloffame.h"

HallEntry HallOfFame[10];
void LoadHallOfFame() {}
void CreateDefaultHallOfFame() {}
void SaveHallOfFame() {}
