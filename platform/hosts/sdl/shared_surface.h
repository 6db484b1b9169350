// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's pixels in memory shared with the X server (the MIT-SHM extension), for the CPU
// path: the picture is drawn straight into memory the server reads and sent with
// XShmPutImage, without waiting for the server. SDL's own window surface waits for a round
// trip after every frame (a sleep and a wake of the program, and a reply to write for the
// server); here the server's completion event says when the memory may be written again,
// and a frame that finds the last one still unread is simply drawn at the next look.
//
// Only on X, and only where the server shares memory with us (not over the network): the
// window falls back to SDL's surface elsewhere.
//
// Owns: the shared memory segment, its XImage and a GC on SDL's display connection. Used by:
// the window (window.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace pc {

class SharedSurface {
  public:
    SharedSurface();
    ~SharedSurface();
    SharedSurface(const SharedSurface&) = delete;
    SharedSurface& operator=(const SharedSurface&) = delete;

    // For this SDL window; false (and closed) where it is not an X window or the server
    // does not offer shared memory.
    bool Open(SDL_Window* window);
    void Close();
    bool IsOpen() const;

    // Makes the pixels w x h, the window's size. False when they cannot be had (closed
    // then). `fresh` says they are new: nothing of the picture is in them.
    bool Resize(int w, int h, bool& fresh);
    int W() const;
    int H() const;
    uint8_t* Pixels() const;
    int Pitch() const;
    const SDL_PixelFormat* Format() const;

    // True when the server has taken everything sent so far, so the pixels may be written.
    // Never waits: looks at what the server has sent back.
    bool Ready();
    // Sends the rectangles of the pixels to the same place in the window. With `wait`,
    // returns only once the server has them.
    void Send(const SDL_Rect* rects, int count, bool wait);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pc
