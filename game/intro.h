// The intro: the opening picture fading in with the alarm sample, once at start-up.
//
// Used by: the start-up.
#pragma once

void ShowIntro();
