// The sound settings screen: sound card, PC speaker or silence, for this run.
//
// Used by: the menu (item 2).
#pragma once

void SoundSettings();
