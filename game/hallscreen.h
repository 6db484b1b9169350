// The hall of fame screen: the ten places in shades of green over a field of flying stars.
//
// Owns: nothing beyond its local stars. Used by: the menu (item 7), the hall of fame entry.
#pragma once

void ShowHallOfFame();
