// The hall of fame entry after a good game: the place, the name, the insert and the save.
//
// Used by: the game, after a lost game whose score beats place 10.
#pragma once

void EnterHallOfFame();
