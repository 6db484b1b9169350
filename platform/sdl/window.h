// The sdl host's window: mode 13h's 320x200 shown at 4:3 (each pixel 1.2 times as high as
// wide), sharp: nearest-neighbour to the largest whole multiple that fits, then smoothly to
// the window. It is drawn through an accelerated renderer, or on the CPU straight into the
// window's surface where OpenGL itself would run on the CPU. A frame is presented from
// graphics memory through the DAC at most once per host frame, only when it changed, and
// never waiting for the display.
//
// Owns: the SDL window, its renderer or surface path, the textures and the frame it last
// showed. Used by: the sdl host (host.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/blit.h"

namespace pc {

class Window {
  public:
    // Opens the window at `now` (when it is open, only marks it for a repaint). False when
    // it cannot be had: the reason is on standard error and the window is closed again.
    bool Open(uint64_t now);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    uint64_t OpenedAt() const { return openedAt_; }

    // Shows the frame when it changed and its host frame has come; true when a changed
    // frame still waits for its turn (at NextPresentAt).
    bool Present(uint64_t now);
    uint64_t NextPresentAt() const { return lastPresent_ + framePeriod_; }
    uint64_t Presents() const { return presents_; }

    // The host showed, exposed or resized the window: whole frames until it has settled.
    void Repaint();
    // Alt+Enter: desktop full screen on and off.
    void ToggleFullScreen();

  private:
    static constexpr int kWidth = 320, kHeight = 200;
    static constexpr int kLogicalHeight = 240;  // 4:3
    static constexpr int kWholeFramesAfterResize = 30;

    bool Fail(const char* what);
    bool OpenGlIsEmulated();
    void PresentToSurface(const uint8_t* pixels, const uint8_t* dac);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool software_ = false;
    Blitter blitter_;
    SDL_Surface* shownSurface_ = nullptr;
    int targetScale_ = 0;
    uint64_t framePeriod_ = 1000000 / 60;
    uint64_t lastPresent_ = 0;
    uint64_t presents_ = 0;
    uint64_t openedAt_ = 0;
    bool dirty_ = true;
    int wholeFrames_ = 0;
    uint8_t shownPixels_[kWidth * kHeight] = {};
    uint8_t shownDac_[768] = {};
};

// F12: the graphics screen as the next numbered screenshots/kvraNNNN.png in the game folder
// (the current one), its name said on standard error.
void SaveScreenshot();

}  // namespace pc
