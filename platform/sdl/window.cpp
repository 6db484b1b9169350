/*
 * Shows a palette-indexed frame in an SDL window and writes numbered PNG screenshots. Open chooses
 * between two drawing paths, a renderer with textures or the window's own surface, and records the
 * choice in software_. Present is then called repeatedly: it compares graphics memory and palette
 * with the copies last shown, limits the rate to the display's refresh, and draws by the chosen
 * path. The dirty_ flag and the wholeFrames_ counter force drawing when nothing in the frame has
 * changed. Close drops the SDL objects and the path choice, so that Open can start afresh.
 */
#include "platform/sdl/window.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/screenshot.h"

namespace pc {

// Calling this on an open window only marks the picture for redrawing. On a first open, dirty_
// also keeps copies left from an earlier window from making Present think the frame is already
// shown.
bool Window::Open(uint64_t now) {
    dirty_ = true;
    if (window_) return true;
    // The largest whole multiple of 320x240 that fits the desktop with room to spare.
    int scale = 3;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // With 1024x768 usable, the limits are 921 and 691: scale 3 needs 960x720 and is refused,
        // scale 2 needs 640x480 and fits. Scale 1 is accepted whatever the desktop size, and 3
        // stays if the bounds cannot be read.
        while (scale > 1 &&
               (kWidth * scale > usable.w * 9 / 10 || kLogicalHeight * scale > usable.h * 9 / 10)) {
            --scale;
        }
    }
    window_ = SDL_CreateWindow("Kalvo Valley Reactor Alert", SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kWidth * scale, kLogicalHeight * scale,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) return Fail("cannot open the window");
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
    if (!renderer_) {
        // The hint has to come before the surface is first requested, because SDL decides then
        // whether to back it with a texture renderer. The blitter writes 32-bit pixels, so any
        // other surface depth falls back to SDL's software renderer.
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
                                    SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
        if (!screen_) return Fail("cannot make the screen texture");
        SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    }
    SDL_DisplayMode display;
    // Microseconds per display frame: 16666 at 60 Hz. This default stays when SDL cannot tell the
    // mode or reports a refresh rate of 0, which means unspecified and would divide by zero below.
    framePeriod_ = 1000000 / 60;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &display) == 0 &&
        display.refresh_rate > 0) {
        framePeriod_ = 1000000 / uint64_t(display.refresh_rate);
    }
    SDL_StartTextInput();
    openedAt_ = now;
    Trace("window open");
    return true;
}

// True when the renderer draws through OpenGL and the OpenGL in use is a software one.
bool Window::OpenGlIsEmulated() {
    SDL_RendererInfo info;
    // Comparing six characters accepts "opengl" as well as "opengles2". Other renderers are
    // answered with false before any GL function is looked up. The GL query relies on the context
    // that creating the renderer made current.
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
    // Textures belong to the renderer and the renderer to the window, so they are destroyed in
    // that order. Clearing the pointers matters because Open and Present test them to see what
    // exists.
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
    // The SDL error is printed before Close, whose own SDL calls could replace it. Close copes
    // with a half-built window by skipping what is still null.
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    Close();
    return false;
}

void Window::Repaint() {
    // The host may still be settling the new size for a few frames: send whole frames
    // until it has.
    dirty_ = true;
    wholeFrames_ = kWholeFramesAfterResize;
}

void Window::ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Repaint();
}

// The picture of the frame: nearest-neighbour to the largest whole multiple that fits
// the 4:3 area, then smoothly to the area itself, so pixels stay sharp at any size.
// True when a changed frame waits for its turn (the host frame has not passed yet).
bool Window::Present(uint64_t now) {
    if (!window_) return false;
    const uint8_t* pixels = GraphicsMemory();
    const uint8_t* dac = DacTable();
    if (!dirty_ && wholeFrames_ == 0 &&
        std::memcmp(pixels, shownPixels_, sizeof shownPixels_) == 0 &&
        std::memcmp(dac, shownDac_, sizeof shownDac_) == 0) {
        return false;
    }
    // Returning before the shown copies are updated keeps the change pending, so a later call
    // finds it again. With a period of 16666 and a last present at 100000, a call at 110000
    // returns true and one at 116666 draws.
    if (now < lastPresent_ + framePeriod_) return true;
    if (software_) {
        PresentToSurface(pixels, dac);
        lastPresent_ = now;
        // Cleared only after PresentToSurface, which reads dirty_ to decide whether to redraw
        // every row.
        dirty_ = false;
        ++presents_;
        Trace("present " + std::to_string(presents_));
        return false;
    }
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownDac_, dac, sizeof shownDac_);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | uint32_t(DacLevelTo8(dac[3 * i])) << 16 |
                     uint32_t(DacLevelTo8(dac[3 * i + 1])) << 8 | DacLevelTo8(dac[3 * i + 2]);
    }
    void* texels;
    int pitch;
    if (SDL_LockTexture(screen_, nullptr, &texels, &pitch) != 0) return false;
    for (int y = 0; y < kHeight; ++y) {
        // The pitch is in bytes and may exceed the width of a row, so the row start is computed on
        // a byte pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
        const uint8_t* source = pixels + y * kWidth;
        for (int x = 0; x < kWidth; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(screen_);

    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect area;
    // A 1920x1080 output gives a width of min(1920, 1440) = 1440 and a height of 1080, leaving
    // bars of 240 at the left and right.
    area.w = std::min(w, h * 4 / 3);
    area.h = area.w * 3 / 4;
    area.x = (w - area.w) / 2;
    area.y = (h - area.h) / 2;
    // At least 1, so the intermediate texture has a size even when the area is smaller than the
    // frame.
    const int scale = std::max(1, std::min(area.w / kWidth, area.h / kHeight));
    if (!target_ || targetScale_ != scale) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    kWidth * scale, kHeight * scale);
        if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
        targetScale_ = scale;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The scale mode belongs to the texture being read: copying screen_ enlarges with hard edges,
    // copying target_ smooths. The clear comes after switching back to the window, where it
    // blackens the bars. Without a usable target, the frame is stretched straight to the area.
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
    lastPresent_ = now;
    dirty_ = false;
    ++presents_;
    Trace("present " + std::to_string(presents_));
    return false;
}

// The CPU path: only the output rows whose frame rows changed are drawn and sent.
void Window::PresentToSurface(const uint8_t* pixels, const uint8_t* dac) {
    // Fetched anew each time, since SDL invalidates the window surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    int ax, ay, aw, ah;
    FitArea(surface->w, surface->h, ax, ay, aw, ah);
    if (wholeFrames_ > 0) --wholeFrames_;
    // Resize stands first so that short-circuiting cannot skip it; otherwise the blitter would
    // keep its old geometry whenever another condition was true. A palette change redraws
    // everything because it can alter rows whose indices are the same.
    bool all = blitter_.Resize(ax, ay, aw, ah) || dirty_ || wholeFrames_ > 0 ||
               surface != shownSurface_ || std::memcmp(dac, shownDac_, sizeof shownDac_) != 0;
    // Rows must be compared before the copy below overwrites the previous frame.
    bool changed[kHeight];
    for (int y = 0; y < kHeight; ++y) {
        changed[y] =
            all || std::memcmp(pixels + y * kWidth, shownPixels_ + y * kWidth, kWidth) != 0;
    }
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownDac_, dac, sizeof shownDac_);
    shownSurface_ = surface;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = SDL_MapRGB(surface->format, DacLevelTo8(dac[3 * i]),
                                DacLevelTo8(dac[3 * i + 1]), DacLevelTo8(dac[3 * i + 2]));
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A full fill also wipes remains of an earlier picture from the bars, which the blitter's area
    // does not cover.
    if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    auto spans = blitter_.Draw(pixels, colours, changed, static_cast<uint8_t*>(surface->pixels),
                               surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (all) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    std::vector<SDL_Rect> rects;
    // Spans count output rows from the top of the area, with the end excluded: with ay at 60, a
    // span of 10 to 14 becomes y 70 and height 4.
    for (auto [begin, end] : spans) rects.push_back({ax, ay + begin, aw, end - begin});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void SaveScreenshot() {
    constexpr const char* kFolder = "screenshots";
    // An existing folder is fine. If a plain file has that name, mkdir also gives EEXIST, and
    // opendir then reports the problem.
    if (mkdir(kFolder, 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "cannot make the folder %s for screenshots: %s\n", kFolder,
                     std::strerror(errno));
        return;
    }
    // One more than the highest number there, so that the names keep the order the
    // pictures were taken in even when some were deleted.
    DIR* folder = opendir(kFolder);
    if (!folder) {
        std::fprintf(stderr, "cannot read the folder %s: %s\n", kFolder, std::strerror(errno));
        return;
    }
    long highest = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // For names under 8 characters this unsigned subtraction wraps, so the length test comes
        // first in the condition. For "kvra0012.png" digits is 4, and the first non-digit from
        // position 4 is at 8, as required. At most nine digits are accepted, which keeps std::stol
        // within a 32-bit long.
        const std::size_t digits = name.size() - 8;  // "kvra" and ".png" around the number
        if (name.size() < 9 || name.compare(0, 4, "kvra") != 0 ||
            name.compare(name.size() - 4, 4, ".png") != 0 ||
            name.find_first_not_of("0123456789", 4) != 4 + digits || digits > 9) {
            continue;
        }
        highest = std::max(highest, std::stol(name.substr(4, digits)));
    }
    closedir(folder);
    char path[64];
    // Four digits is a minimum width: 12 leads to kvra0013.png, 9999 to kvra10000.png, and an
    // empty folder starts at kvra0001.png.
    std::snprintf(path, sizeof path, "%s/kvra%04ld.png", kFolder, highest + 1);
    if (WriteScreenPng(path)) {
        Trace(std::string("shot ") + path);
        std::fprintf(stderr, "Screenshot saved: %s\n", path);
    } else {
        std::fprintf(stderr, "cannot write the screenshot %s\n", path);
    }
}

}  // namespace pc
