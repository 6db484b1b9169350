// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sdl host's window: mode 13h's 320x200 (the game), or the text screen drawn with the
// VGA font as 640x400 (the setup program), shown at 4:3 (each pixel 1.2 times as high as
// wide), sharp: nearest-neighbour to the largest whole multiple that fits, then smoothly to
// the window's real size (which, without a window manager, is not always the size SDL asked
// for). It is drawn through an accelerated renderer, or on the CPU straight into the
// window's surface where OpenGL itself would run on the CPU. The frame is looked at, from
// graphics memory (or the text screen) through the DAC, at most once per host frame, shown
// only when it changed, and never waiting for the display. The game's window opens as it
// last closed (full screen or its size, in the window settings file) unless the command line
// says otherwise, and records how it closed.
//
// Owns: the SDL window, its renderer or surface path, the textures, the frame it last
// showed and the game window's settings. Used by: the sdl host (host.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/sdl/blit.h"
#include "platform/hosts/sdl/shared_surface.h"
#include "platform/hosts/shared/textmode.h"
#include "platform/hosts/shared/windowsettings.h"

namespace pc {

class Window {
  public:
    // The setup program's window shows the text screen; the game's remembers its choices.
    explicit Window(bool textScreen);

    // Opens the window at `now` (when it is open, only marks it for a repaint). False when
    // it cannot be had: the reason is on standard error and the window is closed again.
    bool Open(uint64_t now);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    SDL_Window* Handle() const { return window_; }
    // The window's title: the game's name, or the setup program's.
    static const char* Title(bool textScreen);
    // The size the picture is fitted into (FitArea), in the coordinates of the window's
    // mouse, for finding a finger's or a click's place in the picture; and SDL's number of it.
    void FitSize(int& w, int& h) const;
    Uint32 Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    uint64_t OpenedAt() const { return openedAt_; }

    // Looks at the frame at `now` and shows it when it changed (whole after Repaint). The
    // next look is due at NextLookAt(), on the beat of the host's frames; it may be made up
    // to LookSnap() early or late where that saves a wake of its own.
    void Look(uint64_t now);
    uint64_t NextLookAt() const { return nextLook_; }
    uint64_t LookSnap() const { return framePeriod_ / 2; }
    // The first moment of the host frames' beat at or after `micros`: where a wait that the
    // host's frame may end (a retrace wait) wakes.
    uint64_t BeatAtOrAfter(uint64_t micros) const;
    // The window asked to be drawn whole again and has not been yet.
    bool RepaintPending() const { return repaint_; }
    uint64_t Presents() const { return presents_; }
    // The wall-clock time (CLOCK_REALTIME, seconds) of the first frame shown, 0 before it.
    double FirstFrameClock() const { return firstFrameClock_; }

    // The host showed, exposed, resized or moved the window: draw it whole at the size it
    // really has now.
    void Repaint();
    // Alt+Enter: desktop full screen on and off.
    void ToggleFullScreen();
    // When the text screen next changes by itself: the turn of the cursor's blink phase
    // (every 16 frames of 70 a second). Never for the game's window.
    uint64_t NextBlinkTurn(uint64_t now) const;
    // F12: the screen (the text screen for setup) as the next numbered
    // screenshots/kvraNNNN.png in the game folder (the current one), its name said on
    // standard error.
    void SaveScreenshot();

  private:
    // The height that shows the picture at 4:3 (1.2 rows a row).
    static constexpr int kLogicalHeight = kGraphicsWidth * 3 / 4;  // 240

    // The picture's 4:3 unit, of which a window is a whole multiple where it can be, and
    // the least size a window may have.
    int UnitW() const { return text_ ? kTextPixelsWide : kGraphicsWidth; }
    int UnitH() const { return text_ ? kTextPixelsWide * 3 / 4 : kLogicalHeight; }
    int LeastW() const { return text_ ? kTextPixelsWide : kGraphicsWidth; }
    int LeastH() const { return text_ ? kTextPixelsHigh : kLogicalHeight; }
    struct FrameExtents {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    FrameExtents AskFrameExtents();
    // The switch to full screen has happened: a window manager carried it out, or the window
    // opened so. Without a window manager, SDL only believes it has.
    bool ReallyFullScreen();

    int FrameWidth() const { return text_ ? kTextPixelsWide : kGraphicsWidth; }
    int FrameHeight() const { return text_ ? kTextPixelsHigh : kGraphicsHeight; }
    // What the window shows now: graphics memory, or the text screen drawn with the font.
    const uint8_t* Frame(uint64_t now);
    void SetIcon();
    void SaveSettings();

    bool Fail(const char* what);
    bool OpenGlIsEmulated();
    bool PresentWithRenderer();
    bool PresentToSurface(bool repaint);
    const uint32_t* Colours(const uint8_t* dac, const SDL_PixelFormat* format);
    void UpdateRealSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool software_ = false;
    Blitter blitter_;
    SharedSurface shared_;  // the CPU path's pixels, where the X server shares memory
    SDL_Surface* shownSurface_ = nullptr;
    int targetScale_ = 0;
    int realW_ = 0, realH_ = 0;  // the window's size as it really is
    uint64_t framePeriod_ = 1000000 / 60;
    uint64_t nextLook_ = 0;
    uint64_t presents_ = 0;
    double firstFrameClock_ = 0;
    uint64_t openedAt_ = 0;
    bool repaint_ = true;
    // The DAC's colours as the surface's pixels, for the DAC and pixel format they were made of.
    uint32_t colours_[256] = {};
    uint8_t coloursDac_[768] = {};
    uint32_t coloursFormat_ = 0;
    std::vector<SDL_Rect> rects_;
    bool text_;
    uint8_t textFrame_[kTextPixelsWide * kTextPixelsHigh] = {};
    uint64_t lookedAt_ = 0;
    std::string settingsPath_;
    WindowSettings settings_;
    int windowedW_ = 0, windowedH_ = 0;
};

}  // namespace pc
