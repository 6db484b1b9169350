// The credits scroller: twelve lines rising over the night backdrop.
//
// Used by: the menu (item 5).
#pragma once

void ShowCredits();
