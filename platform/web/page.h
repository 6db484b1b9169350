// The page's side of the web host, written in JavaScript (host.js, linked as an emscripten
// library): the canvas, the keyboard and the sleep that gives the browser its turn. The
// machine calls these and nothing else of the browser.
//
// Owns: nothing on this side; the page keeps its canvas, key queue and timers. Used by: the
// web host (web.cpp) only.
#pragma once

#include <cstdint>

extern "C" {

// Puts the key listeners and the canvas in place; called once when the host is made.
void kvra_page_start();
// The display mode changed: the canvas shows mode 13h, the page's text panel text mode.
void kvra_page_show_screen(int graphics);
// Draws rows `first` to `end` (exclusive) of a 320x200 picture of RGBA bytes (row by row)
// on the canvas, sharply scaled; the other rows are as last drawn.
void kvra_page_present(const uint8_t* rgba, int first, int end);
// A changed picture waits: asks the page for its next display frame.
void kvra_page_want_frame();
// True once the display frame asked for has come (and then false again until the next).
int kvra_page_frame_due();
// Moves up to `max` keystrokes from the page's queue into `keys`, three values each (see
// web.cpp); returns how many keystrokes it moved.
int kvra_page_take_keys(int32_t* keys, int max);
// Gives the browser its turn for up to `ms` milliseconds; returns sooner when a key arrives
// or the display frame asked for comes. The program's stack is kept meanwhile (Asyncify),
// so the machine's waits stay the loops they are.
void kvra_page_sleep(double ms);
}
