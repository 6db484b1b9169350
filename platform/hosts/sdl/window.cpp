// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/window.h"

#include <SDL_syswm.h>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/hosts/shared/icon.h"
#include "platform/hosts/shared/options.h"
#include "platform/hosts/shared/screenshot.h"
#include "platform/machine/backend.h"
#include "platform/pc.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace pc {

Window::Window(bool textScreen)
    : blitter_(textScreen ? kTextPixelsWide : kGraphicsWidth,
               textScreen ? kTextPixelsHigh : kGraphicsHeight),
      text_(textScreen) {
    if (!text_) {
        settingsPath_ = WindowSettingsPath();
        settings_ = LoadWindowSettings(settingsPath_);
    }
}

bool Window::Open(uint64_t now) {
    Repaint();
    if (window_) return true;
    // The logical picture is 4:3 in both modes: 320x240, or 640x480 for the text screen. The
    // largest whole multiple that fits the desktop with room to spare, unless the command
    // line or the last window says otherwise.
    const int unitW = UnitW(), unitH = UnitH();
    int scale = text_ ? 2 : 3;
    SDL_Rect usable = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 &&
               (unitW * scale > usable.w * 9 / 10 || unitH * scale > usable.h * 9 / 10)) {
            --scale;
        }
    }
    int w = unitW * scale, h = unitH * scale;
    bool fullscreen = false;
    const CommandLine& asked = CommandLineChoices();
    if (!text_) {
        if (asked.scale > 0) {
            w = kGraphicsWidth * asked.scale, h = kLogicalHeight * asked.scale;
        } else if (settings_.width > 0) {
            w = settings_.width, h = settings_.height;
        }
        fullscreen = asked.fullscreen >= 0 ? asked.fullscreen == 1 : settings_.fullscreen;
    }
    // A window is made hidden, so that it is shown once, at the size and place that fit.
    window_ = SDL_CreateWindow(
        Title(text_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_HIDDEN));
    if (!window_) return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, LeastW(), LeastH());
    // Whole on the screen: the window and the window manager's frame around it inside the
    // usable area, centred there (in full screen, the size it comes back to).
    const FrameExtents frame = fullscreen ? FrameExtents{} : AskFrameExtents();
    const int frameW = frame.left + frame.right, frameH = frame.top + frame.bottom;
    const WindowFit fit =
        FitWindowSize(w, h, unitW, unitH, usable.w - frameW, usable.h - frameH, LeastW(), LeastH());
    if (fit.shrunk && asked.scale > 0 && !text_) {
        std::string as;
        if (fit.width % kGraphicsWidth == 0 &&
            fit.width / kGraphicsWidth * kLogicalHeight == fit.height) {
            as = " (--scale " + std::to_string(fit.width / kGraphicsWidth) + ")";
        }
        std::fprintf(stderr,
                     "%s: --scale %d makes a window of %dx%d, more than the screen has room for "
                     "(%dx%d); it opens at %dx%d%s\n",
                     ProgramName().c_str(), asked.scale, w, h, usable.w - frameW, usable.h - frameH,
                     fit.width, fit.height, as.c_str());
    }
    w = fit.width, h = fit.height;
    SDL_SetWindowSize(window_, w, h);
    if (!fullscreen) {
        if (usable.w > 0 && usable.h > 0) {
            SDL_SetWindowPosition(window_, usable.x + (usable.w - w - frameW) / 2 + frame.left,
                                  usable.y + (usable.h - h - frameH) / 2 + frame.top);
        }
        SDL_ShowWindow(window_);
    }
    windowedW_ = w, windowedH_ = h;
    SetIcon();
    // No vsync: presenting must never hold up a call the program times itself by.
    // Without a GPU (no DRI device) any OpenGL would rasterise on the CPU at many times
    // the cost of our own blit, so the picture is then drawn straight into the window.
    if (access("/dev/dri", F_OK) == 0) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ && OpenGlIsEmulated()) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_ && shared_.Open(window_)) software_ = true;
    if (!renderer_ && !software_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && surface->format->BytesPerPixel == 4) {
            software_ = true;
        } else {
            renderer_ =
                SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (!software_) {
        if (!renderer_) return Fail("cannot draw into the window");
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, FrameWidth(), FrameHeight());
        if (!screen_) return Fail("cannot make the screen texture");
        SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    }
    SDL_DisplayMode display;
    framePeriod_ = 1000000 / 60;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
        display.refresh_rate > 0) {
        framePeriod_ = 1000000 / uint64_t(display.refresh_rate);
    }
    SDL_StartTextInput();
    openedAt_ = now;
    nextLook_ = 0;  // the first frame at once
    UpdateRealSize();
    Trace("window open");
    // As the window is, which without a window manager is not full screen when asked.
    Trace("window-size " + std::to_string(realW_) + " " + std::to_string(realH_) +
          (ReallyFullScreen() ? " fullscreen" : " window"));
    return true;
}

// The window manager's frame (title bar and borders), asked of it for the window before it
// is shown, as the window manager protocol has it (_NET_REQUEST_FRAME_EXTENTS): the answer
// comes as the window's _NET_FRAME_EXTENTS, waited for up to 100 ms. Only a window manager
// that lists the request among those it supports is asked; without one there is no frame.
Window::FrameExtents Window::AskFrameExtents() {
    FrameExtents frame;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return frame;
    ::Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window, root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // Reads up to `count` 32-bit values of a property; how many there were.
    auto read = [&](::Window from, Atom property, Atom type, long* values, int count) {
        Atom got;
        int format;
        unsigned long items = 0, left;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, from, property, 0, 1024, False, type, &got, &format, &items,
                               &left, &data) != Success ||
            !data) {
            return 0;
        }
        int n = 0;
        if (format == 32) {
            for (; n < int(items) && n < count; ++n) values[n] = reinterpret_cast<long*>(data)[n];
        }
        XFree(data);
        return n;
    };
    std::vector<long> supported(1024);
    const int listed = read(root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM,
                            supported.data(), int(supported.size()));
    if (std::find(supported.begin(), supported.begin() + listed, long(request)) ==
        supported.begin() + listed) {
        return frame;
    }
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwindow;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    for (int tries = 0; tries < 20; ++tries) {
        XSync(display, False);
        long values[4];
        if (read(xwindow, extents, XA_CARDINAL, values, 4) == 4) {
            frame = {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
            break;
        }
        SDL_Delay(5);
    }
#endif
    return frame;
}

const char* Window::Title(bool textScreen) {
    return textScreen ? "Kalvo \u00e4\u00e4nien asennus" : "Kalvo Valley Reactor Alert";
}

// The game's icon on the window, for the desktop's task bar and switcher.
void Window::SetIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(kWindowIcon), kWindowIconSize, kWindowIconSize, 32,
        kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

const uint8_t* Window::Frame(uint64_t now) {
    if (!text_) return GraphicsMemory();
    DrawShownTextScreen(now, textFrame_);
    return textFrame_;
}

uint64_t Window::NextBlinkTurn(uint64_t now) const {
    return text_ ? NextTextBlinkTurn(now) : UINT64_MAX;
}

// The game window's choices, for the next start: only a switch to full screen that really
// happened (without a window manager, Alt+Enter changes nothing on the screen). The size is
// the window's own, not the full screen's.
void Window::SaveSettings() {
    if (text_ || settingsPath_.empty()) return;
    WindowSettings now;
    now.fullscreen = ReallyFullScreen();
    now.width = windowedW_;
    now.height = windowedH_;
    SaveWindowSettings(settingsPath_, now);
}

// True when the renderer draws through OpenGL and the OpenGL in use is a software one.
bool Window::OpenGlIsEmulated() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
           std::strstr(name, "Software") || std::strstr(name, "swrast");
}

void Window::Close() {
    if (!window_) return;
    SaveSettings();
#if defined(SDL_VIDEO_DRIVER_X11)
    // Off the screen at once. SDL takes a full-screen window out of full screen before it
    // destroys it, and waits up to 100 ms for a window manager to do that; an unmapped
    // window it only marks.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
        XSync(info.info.x11.display, False);
    }
#endif
    shared_.Close();
    if (target_) SDL_DestroyTexture(target_);
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    target_ = screen_ = nullptr;
    renderer_ = nullptr;
    software_ = false;
    window_ = nullptr;
    SDL_StopTextInput();
    Trace("window close");
}

bool Window::Fail(const char* what) {
    const std::string line = ProgramName() + ": " + what + ": " + SDL_GetError();
    std::fprintf(stderr, "%s\n", line.c_str());
    Close();
    // It ends the start: said where a user without a terminal sees it too.
    ShowHostMessage(line);
    return false;
}

void Window::Repaint() {
    repaint_ = true;
    if (!window_) return;
    UpdateRealSize();
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        if (ReallyFullScreen()) return;
    } else if (realW_ < LeastW() || realH_ < LeastH()) {
        // A window manager keeps the least size SDL gave it; without one nothing does.
        SDL_SetWindowSize(window_, std::max(realW_, LeastW()), std::max(realH_, LeastH()));
        UpdateRealSize();
    }
    // The size the window has, which is not SDL's when a switch to full screen did not
    // happen.
    windowedW_ = realW_, windowedH_ = realH_;
}

bool Window::ReallyFullScreen() {
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return true;
    UpdateRealSize();
    return realW_ >= bounds.w && realH_ >= bounds.h;
}

void Window::ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Repaint();
}

// SDL keeps the size it asked for: a full-screen switch that no window manager carries out
// leaves the window as it was, while SDL takes it for the screen's size (and keeps its
// surface at that). The size that counts is the one the window has.
void Window::FitSize(int& w, int& h) const {
    w = h = 0;
    if (!window_) return;
    SDL_GetWindowSize(window_, &w, &h);
    // The CPU path fits the picture to the window's real size where that is smaller.
    if (software_ && realW_ > 0 && realH_ > 0) w = std::min(w, realW_), h = std::min(h, realH_);
}

void Window::UpdateRealSize() {
    SDL_GetWindowSizeInPixels(window_, &realW_, &realH_);
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
            realW_ = attributes.width;
            realH_ = attributes.height;
        }
    }
#endif
}

uint64_t Window::BeatAtOrAfter(uint64_t micros) const {
    if (micros <= nextLook_) return nextLook_;
    return nextLook_ + (micros - nextLook_ + framePeriod_ - 1) / framePeriod_ * framePeriod_;
}

void Window::Look(uint64_t now) {
    if (!window_) return;
    if (software_ && !shared_.Ready()) {
        // The server has not read the last frame yet: look again a little later.
        nextLook_ = now + framePeriod_ / 4;
        return;
    }
    // On the host frames' beat; a look that came late sets the beat anew.
    nextLook_ = std::max(nextLook_ + framePeriod_, now + framePeriod_ / 2);
    const bool repaint = repaint_;
    repaint_ = false;
    if (repaint) blitter_.Invalidate();
    lookedAt_ = now;
    const bool shown = software_ ? PresentToSurface(repaint) : PresentWithRenderer();
    if (!shown) return;
    if (presents_++ == 0) {
        timespec real;
        clock_gettime(CLOCK_REALTIME, &real);
        firstFrameClock_ = double(real.tv_sec) + real.tv_nsec / 1e9;
    }
    Trace("present " + std::to_string(presents_));
}

const uint32_t* Window::Colours(const uint8_t* dac, const SDL_PixelFormat* format) {
    if (coloursFormat_ != format->format || std::memcmp(dac, coloursDac_, 768) != 0) {
        for (int i = 0; i < 256; ++i) {
            colours_[i] = SDL_MapRGB(format, DacLevelTo8(dac[3 * i]), DacLevelTo8(dac[3 * i + 1]),
                                     DacLevelTo8(dac[3 * i + 2]));
        }
        std::memcpy(coloursDac_, dac, 768);
        coloursFormat_ = format->format;
    }
    return colours_;
}

// With a GPU: the frame into a texture, drawn sharp and then smooth by the renderer.
bool Window::PresentWithRenderer() {
    const uint8_t* pixels = Frame(lookedAt_);
    const uint8_t* dac = DacTable();
    FrameChanges changes;
    blitter_.FindChanges(pixels, dac, changes);
    if (changes.count == 0) return false;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | uint32_t(DacLevelTo8(dac[3 * i])) << 16 |
                     uint32_t(DacLevelTo8(dac[3 * i + 1])) << 8 | DacLevelTo8(dac[3 * i + 2]);
    }
    void* texels;
    int pitch;
    if (SDL_LockTexture(screen_, nullptr, &texels, &pitch) != 0) return false;
    const int frameW = FrameWidth(), frameH = FrameHeight();
    for (int y = 0; y < frameH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        const uint8_t* source = pixels + y * frameW;
        for (int x = 0; x < frameW; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(screen_);

    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect area;
    FitArea(w, h, area.x, area.y, area.w, area.h);
    const int scale = std::max(1, std::min(area.w / frameW, area.h / frameH));
    if (!target_ || targetScale_ != scale) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    frameW * scale, frameH * scale);
        if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
        targetScale_ = scale;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, target_, nullptr, &area);
    } else {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, screen_, nullptr, &area);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

// The CPU path: only what changed is drawn and sent to the window, through memory shared
// with the X server where there is one, else through SDL's window surface.
bool Window::PresentToSurface(bool repaint) {
    uint8_t* pixels;
    int pitch, surfaceW, surfaceH;
    const SDL_PixelFormat* format;
    bool fresh;
    SDL_Surface* surface = nullptr;
    if (shared_.IsOpen() && shared_.Resize(realW_, realH_, fresh)) {
        pixels = shared_.Pixels();
        pitch = shared_.Pitch();
        surfaceW = shared_.W(), surfaceH = shared_.H();
        format = shared_.Format();
    } else {
        surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->BytesPerPixel != 4) return false;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        pixels = static_cast<uint8_t*>(surface->pixels);
        pitch = surface->pitch;
        surfaceW = surface->w, surfaceH = surface->h;
        format = surface->format;
        fresh = surface != shownSurface_;
        shownSurface_ = surface;
    }
    int ax, ay, aw, ah;
    FitArea(std::min(surfaceW, realW_), std::min(surfaceH, realH_), ax, ay, aw, ah);
    const bool all = blitter_.Resize(ax, ay, aw, ah) || repaint || fresh;
    if (all) blitter_.Invalidate();
    const uint8_t* frame = Frame(lookedAt_);
    const uint8_t* dac = DacTable();
    FrameChanges changes;
    blitter_.FindChanges(frame, dac, changes);
    if (changes.count > 0) {
        const uint32_t* colours = Colours(dac, format);
        if (all) {
            const uint32_t black = SDL_MapRGB(format, 0, 0, 0);
            for (int y = 0; y < surfaceH; ++y) {
                std::fill_n(reinterpret_cast<uint32_t*>(pixels + std::size_t(y) * pitch), surfaceW,
                            black);
            }
        }
        blitter_.Draw(frame, colours, changes, pixels, pitch);
    }
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (changes.count == 0) return false;
    rects_.clear();
    if (all) {
        rects_.push_back({0, 0, surfaceW, surfaceH});
    } else {
        for (const RowSpan& span : blitter_.Spans()) {
            rects_.push_back({ax + blitter_.DrawnLeft(), ay + span.begin,
                              blitter_.DrawnRight() - blitter_.DrawnLeft(), span.end - span.begin});
        }
    }
    if (rects_.empty()) return true;
    if (!surface) {
        // The first frame is waited for, so that its time is when the server has it.
        shared_.Send(rects_.data(), int(rects_.size()), presents_ == 0);
    } else if (all) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }
    return true;
}

void Window::SaveScreenshot() {
    // By its full path: the game folder is where the player's launcher put it, maybe a
    // hidden one the player never opened.
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) {
        std::fprintf(stderr, "%s: cannot tell the game folder for the screenshot: %s\n",
                     ProgramName().c_str(), std::strerror(errno));
        return;
    }
    const std::string folder = std::string(here) + "/screenshots";
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "%s: cannot make the folder %s for screenshots: %s\n",
                     ProgramName().c_str(), folder.c_str(), std::strerror(errno));
        return;
    }
    // One more than the highest number there, so that the names keep the order the
    // pictures were taken in even when some were deleted.
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        std::fprintf(stderr, "%s: cannot read the folder %s: %s\n", ProgramName().c_str(),
                     folder.c_str(), std::strerror(errno));
        return;
    }
    long highest = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const std::size_t digits = name.size() - 8;  // "kvra" and ".png" around the number
        if (name.size() < 9 || name.compare(0, 4, "kvra") != 0 ||
            name.compare(name.size() - 4, 4, ".png") != 0 ||
            name.find_first_not_of("0123456789", 4) != 4 + digits || digits > 9) {
            continue;
        }
        highest = std::max(highest, std::stol(name.substr(4, digits)));
    }
    closedir(listing);
    char file[32];
    std::snprintf(file, sizeof file, "kvra%04ld.png", highest + 1);
    const std::string path = folder + "/" + file;
    std::string error;
    if (WriteShownScreenPng(path.c_str(), lookedAt_, error)) {
        Trace("shot screenshots/" + std::string(file));
        std::fprintf(stderr, "%s: screenshot saved as %s\n", ProgramName().c_str(), path.c_str());
    } else {
        std::fprintf(stderr, "%s: cannot write the screenshot %s (%s)\n", ProgramName().c_str(),
                     path.c_str(), error.c_str());
    }
}

}  // namespace pc
