// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's side of the web host, written in JavaScript (host.js and audio.js, linked as
// emscripten libraries): the canvas, the keyboard, the game pads, the sleep that gives the
// browser its turn and the audio output. The machine calls these and nothing else of the
// browser.
//
// Owns: nothing on this side; the page keeps its canvas, key queue, timers and audio
// output. Used by: the web host (web.cpp), its pads (pads.cpp) and its audio sink
// (audio_sink.cpp) only.
#pragma once

#include <cstdint>

extern "C" {

// Puts the key listeners and the canvas in place; called once when the host is made.
void kvra_page_start();
// Takes the listeners off again at the program's end (the page may run another program).
void kvra_page_stop();
// Hands over a picture of RGBA bytes (row by row), 320x200 in mode 13h or the text screen's
// 640x400, whose rows `first` to `end` (exclusive) changed since the last one: the page
// draws the changed rows on the canvas at 4:3, sharply scaled, at its next display frame
// (at once with `now`), from `rgba`, which holds the latest picture whole until then. A
// picture of another size is drawn whole. The program is not woken for the drawing.
void kvra_page_show(const uint8_t* rgba, int width, int height, int first, int end, int now);
// The pictures the page has drawn so far.
int kvra_page_frames_drawn();
// The program reads typed text (1) or no longer (0): the page puts the focus on its hidden
// text field, whose input (the phone's own keyboard) comes as keys, and takes it away again.
void kvra_page_text_entry(int on);
// Moves up to `max` keystrokes from the page's queue into `keys`, three values each (see
// web.cpp); returns how many keystrokes it moved.
int kvra_page_take_keys(int32_t* keys, int max);
// The page's game pads as the Gamepad API has them now, four values each for up to `max`
// pads: connected (1, else 0, also while the page has not the focus), the pressed buttons
// by the standard layout's numbers (bit i for button i), and the left stick's x and y
// (-32767 to 32767). Returns how many pads it wrote, 0 before any pad has shown itself.
int kvra_page_take_pads(int32_t* state, int max);
// Gives the browser its turn for up to `ms` milliseconds (rounded up to a whole one);
// returns sooner when a key or a game pad arrives. The program's stack is kept meanwhile
// (Asyncify), so the machine's waits stay the loops they are.
void kvra_page_sleep(double ms);
}

// The audio output's side of the page (audio.js).
extern "C" {

// The stream will be `rate` Hz with 1 or 2 channels, rendered at most `longestLeadMs` ahead;
// the page plays it from the first click or key on (at once when the page has had one).
// False when the browser has no Web Audio.
int kvra_audio_open(int rate, int channels, double longestLeadMs);
// Ends the output at once, or once the frames posted have played.
void kvra_audio_close();
void kvra_audio_finish();
// Queues `frames` frames of interleaved samples (full scale 1) for the output; after them
// the stream is rendered `lead` frames ahead of the machine's clock, as long as the queue
// should be.
void kvra_audio_post(const float* samples, int frames, int lead);
// What the output last reported: outputs started so far, reports so far, the frames in its
// queue at the last report, the times its queue ran dry for less than the longest lead
// since the page began, and whether an output plays now (1) or not (0).
void kvra_audio_status(int32_t* status);
}
