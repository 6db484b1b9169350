// The sdl host: the machine on a desktop. For the game a window shows mode 13h (opened at
// the first switch to it, closed at the switch back to text mode, whose output is on the
// terminal); for the setup program a window shows the 80x25 text screen (opened at its
// switch to mode 3), drawn with the VGA font, the cursor blinking. The keyboard fills the
// BIOS buffer in DOS codes; the clock is real time. Frames are
// presented from graphics memory through the DAC inside the machine's calls, at most once
// per host frame and never waiting for the display, and every wait sleeps until its end or
// the next host event instead of spinning.
//
// The game's window opens as it last closed (full screen or its size, in the window
// settings file) unless the command line says otherwise. Closing the setup program's window
// answers every question of the dialog with Esc, so it ends without saving.
//
// Test hook: KVRA_CLOSE_AFTER_MS=N closes the window N ms after it opened, as its close
// button does.
#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/icon.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/pc.h"
#include "platform/quiet.h"
#include "platform/screenshot.h"
#include "platform/sdl/blit.h"
#include "platform/textmode.h"
#include "platform/windowsettings.h"

namespace pc {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kLogicalHeight = 240;  // 4:3: each pixel 1.2 times as high as wide
// The largest frame: the text mode's picture.
constexpr int kMaxFramePixels = kTextPixelsWide * kTextPixelsHigh;
// How long a closed setup window may take to answer its Esc keys before it simply ends.
constexpr uint64_t kCloseGraceMicros = 5000000;

// Scan codes of the PC keyboard (set 1) for the keys that type characters, so that a
// keystroke carries the scan code the BIOS would give with its character.
uint8_t PcScan(SDL_Scancode s) {
    static const uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return kLetters[s - SDL_SCANCODE_A];
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return uint8_t(2 + (s - SDL_SCANCODE_1));
    switch (s) {
        case SDL_SCANCODE_MINUS:
            return 12;
        case SDL_SCANCODE_EQUALS:
            return 13;
        case SDL_SCANCODE_LEFTBRACKET:
            return 26;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 27;
        case SDL_SCANCODE_SEMICOLON:
            return 39;
        case SDL_SCANCODE_APOSTROPHE:
            return 40;
        case SDL_SCANCODE_GRAVE:
            return 41;
        case SDL_SCANCODE_BACKSLASH:
            return 43;
        case SDL_SCANCODE_COMMA:
            return 51;
        case SDL_SCANCODE_PERIOD:
            return 52;
        case SDL_SCANCODE_SLASH:
            return 53;
        case SDL_SCANCODE_SPACE:
            return 57;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 86;
        default:
            return 0;
    }
}

// Keys that type no text: their DOS codes (character, scan); character 0 is an extended key.
bool ControlKey(SDL_Keycode key, uint8_t& character, uint8_t& scan) {
    struct Entry {
        SDL_Keycode key;
        uint8_t character, scan;
    };
    static const Entry kKeys[] = {
        {SDLK_RETURN, 13, 28},   {SDLK_KP_ENTER, 13, 28}, {SDLK_ESCAPE, 27, 1},
        {SDLK_BACKSPACE, 8, 14}, {SDLK_TAB, 9, 15},       {SDLK_UP, 0, 72},
        {SDLK_DOWN, 0, 80},      {SDLK_LEFT, 0, 75},      {SDLK_RIGHT, 0, 77},
        {SDLK_HOME, 0, 71},      {SDLK_END, 0, 79},       {SDLK_PAGEUP, 0, 73},
        {SDLK_PAGEDOWN, 0, 81},  {SDLK_INSERT, 0, 82},    {SDLK_DELETE, 0, 83},
        {SDLK_F1, 0, 59},        {SDLK_F2, 0, 60},        {SDLK_F3, 0, 61},
        {SDLK_F4, 0, 62},        {SDLK_F5, 0, 63},        {SDLK_F6, 0, 64},
        {SDLK_F7, 0, 65},        {SDLK_F8, 0, 66},        {SDLK_F9, 0, 67},
        {SDLK_F10, 0, 68},       {SDLK_F11, 0, 133},
    };
    for (const Entry& e : kKeys) {
        if (e.key == key) {
            character = e.character;
            scan = e.scan;
            return true;
        }
    }
    return false;
}

uint64_t MonotonicMicros() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000 + uint64_t(t.tv_nsec) / 1000;
}

void SleepMicros(uint64_t micros) {
    timespec t = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        if (Exiting()) break;
    }
}

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(Program program)
        : start_(MonotonicMicros()), textWindow_(program == Program::Setup) {
        if (const char* close = std::getenv("KVRA_CLOSE_AFTER_MS"); close && *close) {
            closeAfter_ = std::strtoull(close, nullptr, 10) * 1000;
        }
        if (!textWindow_) {
            settingsPath_ = WindowSettingsPath();
            settings_ = LoadWindowSettings(settingsPath_);
        }
    }

    uint64_t NowMicros() override { return MonotonicMicros() - start_; }

    void WaitUntil(uint64_t micros, bool wakeOnKey) override {
        const uint64_t keysBefore = KeystrokesArrived();
        const bool raw = !window_ && wakeOnKey && EnterRawInput();
        for (;;) {
            PumpEvents();
            if (exitAsked_ || (wakeOnKey && KeystrokesArrived() != keysBefore)) break;
            uint64_t now = NowMicros();
            if (now >= micros) break;
            uint64_t wake = micros;
            if (Present(now)) wake = std::min(wake, lastPresent_ + framePeriod_);
            // The text screen changes by itself when the cursor's blink phase turns.
            if (window_ && textWindow_) wake = std::min(wake, NextBlinkTurn(now));
            if (closing_) wake = std::min(wake, closedAt_ + kCloseGraceMicros);
            now = NowMicros();
            if (wake <= now) continue;
            const uint64_t remain = wake - now;
            if (window_ && remain >= 2000) {
                // Sleeps until the time or the next window event, whichever comes first.
                SDL_WaitEventTimeout(nullptr, int(remain / 1000) - 1);
            } else if (raw) {
                pollfd in = {STDIN_FILENO, POLLIN, 0};
                poll(&in, 1, int((remain + 999) / 1000));
            } else {
                SleepMicros(remain);
            }
        }
        if (raw) LeaveRawInput();
    }

    void Poll() override {
        PumpEvents();
        if (window_) Present(NowMicros());
    }

    void ModeChanged(uint8_t mode) override {
        // The game's text phases are on the terminal; the setup program's are its window.
        if (mode == 0x13 || textWindow_) {
            OpenWindow();
        } else {
            CloseWindow();
        }
    }

    void Shutdown() override {
        CloseWindow();
        LeaveRawInput();
        SDL_Quit();
    }

    uint64_t FramesPresented() const override { return presents_; }

  private:
    void OpenWindow() {
        dirty_ = true;
        if (window_) return;
        // The logical picture is 4:3 in both modes: 320x240, or 640x480 for the text screen.
        const int logicalW = textWindow_ ? 640 : kWidth,
                  logicalH = textWindow_ ? 480 : kLogicalHeight;
        // The largest whole multiple that fits the desktop with room to spare, unless the
        // command line or the last window says otherwise.
        int scale = textWindow_ ? 2 : 3;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            while (scale > 1 &&
                   (logicalW * scale > usable.w * 9 / 10 || logicalH * scale > usable.h * 9 / 10)) {
                --scale;
            }
        }
        int w = logicalW * scale, h = logicalH * scale;
        bool fullscreen = false;
        if (!textWindow_) {
            const CommandLine& asked = CommandLineChoices();
            if (asked.scale > 0) {
                w = kWidth * asked.scale, h = kLogicalHeight * asked.scale;
            } else if (settings_.width > 0) {
                w = settings_.width, h = settings_.height;
            }
            fullscreen = asked.fullscreen >= 0 ? asked.fullscreen == 1 : settings_.fullscreen;
        }
        windowedW_ = w, windowedH_ = h;
        window_ = SDL_CreateWindow(
            textWindow_ ? "Kalvo \u00e4\u00e4nien asennus" : "Kalvo Valley Reactor Alert",
            SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
            SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!window_) return Fail("cannot open the window");
        SetIcon();
        // No vsync: presenting must never hold up a call the program times itself by.
        // Without a GPU (no DRI device) any OpenGL would rasterise on the CPU at many times
        // the cost of our own blit, so the picture is then drawn straight into the window.
        if (access("/dev/dri", F_OK) == 0) {
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (renderer_ && OpenGlIsEmulated()) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
        if (!renderer_) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (surface && surface->format->BytesPerPixel == 4) {
                software_ = true;
            } else {
                renderer_ = SDL_CreateRenderer(window_, -1,
                                               SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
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
        openedAt_ = NowMicros();
        closeSent_ = false;
        Trace("window open");
        int shownW, shownH;
        SDL_GetWindowSize(window_, &shownW, &shownH);
        Trace("window-size " + std::to_string(shownW) + " " + std::to_string(shownH) +
              (fullscreen ? " fullscreen" : " window"));
    }

    // The game's icon on the window, for the desktop's task bar and switcher.
    void SetIcon() {
        constexpr int kIconSize = 64;
        std::vector<uint8_t> rgba = DrawIcon(kIconSize);
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    int FrameWidth() const { return textWindow_ ? kTextPixelsWide : kWidth; }
    int FrameHeight() const { return textWindow_ ? kTextPixelsHigh : kHeight; }

    // What the window shows now: graphics memory, or the text screen drawn with the font.
    const uint8_t* Frame(uint64_t now) {
        if (!textWindow_) return GraphicsMemory();
        uint8_t column, row;
        CursorPosition(column, row);
        DrawTextScreen(TextMemory(), column, row, TextBlinkAt(now), textFrame_);
        return textFrame_;
    }

    // When the text screen's blink phase next turns (every 16 frames of 70 a second).
    static uint64_t NextBlinkTurn(uint64_t now) {
        const uint64_t frames = now * 70 / 1000000 / 16 * 16 + 16;
        return (frames * 1000000 + 69) / 70;
    }

    // True when the renderer draws through OpenGL and the OpenGL in use is a software one.
    bool OpenGlIsEmulated() {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0 ||
            std::strncmp(info.name, "opengl", 6) != 0) {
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

    void CloseWindow() {
        if (!window_) return;
        SaveSettings();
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

    // The game window's choices, for the next start. The size is the window's own, not the
    // full screen's.
    void SaveSettings() {
        if (textWindow_ || settingsPath_.empty()) return;
        WindowSettings now;
        now.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        now.width = windowedW_;
        now.height = windowedH_;
        SaveWindowSettings(settingsPath_, now);
    }

    void Fail(const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        CloseWindow();
        RequestExit(1);
        exitAsked_ = true;
    }

    // The picture of the frame: nearest-neighbour to the largest whole multiple that fits
    // the 4:3 area, then smoothly to the area itself, so pixels stay sharp at any size.
    // True when a changed frame waits for its turn (the host frame has not passed yet).
    bool Present(uint64_t now) {
        if (!window_) return false;
        const uint8_t* pixels = Frame(now);
        const uint8_t* dac = DacTable();
        const std::size_t frameBytes = std::size_t(FrameWidth()) * FrameHeight();
        if (!dirty_ && wholeFrames_ == 0 && std::memcmp(pixels, shownPixels_, frameBytes) == 0 &&
            std::memcmp(dac, shownDac_, sizeof shownDac_) == 0) {
            return false;
        }
        if (now < lastPresent_ + framePeriod_) return true;
        if (software_) {
            PresentToSurface(pixels, dac);
            lastPresent_ = now;
            dirty_ = false;
            ++presents_;
            Trace("present " + std::to_string(presents_));
            return false;
        }
        std::memcpy(shownPixels_, pixels, frameBytes);
        std::memcpy(shownDac_, dac, sizeof shownDac_);
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = 0xFF000000u | uint32_t(DacLevelTo8(dac[3 * i])) << 16 |
                         uint32_t(DacLevelTo8(dac[3 * i + 1])) << 8 | DacLevelTo8(dac[3 * i + 2]);
        }
        void* texels;
        int pitch;
        if (SDL_LockTexture(screen_, nullptr, &texels, &pitch) != 0) return false;
        const int frameW = FrameWidth();
        for (int y = 0; y < FrameHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
            const uint8_t* source = pixels + y * frameW;
            for (int x = 0; x < frameW; ++x) row[x] = colours[source[x]];
        }
        SDL_UnlockTexture(screen_);

        int w, h;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Rect area;
        area.w = std::min(w, h * 4 / 3);
        area.h = area.w * 3 / 4;
        area.x = (w - area.w) / 2;
        area.y = (h - area.h) / 2;
        const int scale = std::max(1, std::min(area.w / frameW, area.h / FrameHeight()));
        if (!target_ || targetScale_ != scale) {
            if (target_) SDL_DestroyTexture(target_);
            target_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  frameW * scale, FrameHeight() * scale);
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
        lastPresent_ = now;
        dirty_ = false;
        ++presents_;
        Trace("present " + std::to_string(presents_));
        return false;
    }

    // The CPU path: only the output rows whose frame rows changed are drawn and sent.
    void PresentToSurface(const uint8_t* pixels, const uint8_t* dac) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->BytesPerPixel != 4) return;
        int ax, ay, aw, ah;
        FitArea(surface->w, surface->h, ax, ay, aw, ah);
        if (wholeFrames_ > 0) --wholeFrames_;
        const int frameW = FrameWidth(), frameH = FrameHeight();
        bool all = blitter_.Resize(ax, ay, aw, ah, frameW, frameH) || dirty_ || wholeFrames_ > 0 ||
                   surface != shownSurface_ || std::memcmp(dac, shownDac_, sizeof shownDac_) != 0;
        bool changed[kTextPixelsHigh];
        for (int y = 0; y < frameH; ++y) {
            changed[y] =
                all || std::memcmp(pixels + y * frameW, shownPixels_ + y * frameW, frameW) != 0;
        }
        std::memcpy(shownPixels_, pixels, std::size_t(frameW) * frameH);
        std::memcpy(shownDac_, dac, sizeof shownDac_);
        shownSurface_ = surface;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i] = SDL_MapRGB(surface->format, DacLevelTo8(dac[3 * i]),
                                    DacLevelTo8(dac[3 * i + 1]), DacLevelTo8(dac[3 * i + 2]));
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        auto spans = blitter_.Draw(pixels, colours, changed, static_cast<uint8_t*>(surface->pixels),
                                   surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (all) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        std::vector<SDL_Rect> rects;
        for (auto [begin, end] : spans) rects.push_back({ax, ay + begin, aw, end - begin});
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    }

    void PumpEvents() {
        if (closing_) {
            // The closed setup window: Esc at every step until the dialog has ended.
            if (!Exiting() && !KeyWaiting()) PushKeystroke(27, 1);
            if (NowMicros() >= closedAt_ + kCloseGraceMicros) Closed();
        }
        if (window_ && closeAfter_ && !closeSent_ && NowMicros() >= openedAt_ + closeAfter_) {
            closeSent_ = true;
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (!window_) ReadTerminalKeys();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Closed();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        // Keys held while the window loses focus never see their release.
                        altHeld_ = ctrlHeld_ = false;
                        lastScan_ = 0;
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                               e.window.event == SDL_WINDOWEVENT_RESIZED ||
                               e.window.event == SDL_WINDOWEVENT_SHOWN ||
                               e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        // The host may still be settling the new size for a few frames:
                        // send whole frames until it has.
                        dirty_ = true;
                        wholeFrames_ = kWholeFramesAfterResize;
                        if (window_ &&
                            !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
                            SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
                        }
                    }
                    break;
                case SDL_KEYDOWN:
                    KeyDown(e.key);
                    break;
                case SDL_KEYUP:
                    ModifiersFrom(e.key.keysym);
                    break;
                case SDL_TEXTINPUT:
                    TextInput(e.text.text);
                    break;
                default:
                    break;
            }
        }
    }

    // The close button. The game ends in order, as quitting does. The setup program's
    // dialog is answered with Esc at every step instead, so it ends as a cancelled dialog
    // does, SOUNDS.CFG untouched; should it not have ended after a while, it ends anyway.
    void Closed() {
        if (!textWindow_ || (closing_ && NowMicros() >= closedAt_ + kCloseGraceMicros)) {
            RequestExit(0);
            exitAsked_ = true;
            return;
        }
        if (!closing_) {
            closing_ = true;
            closedAt_ = NowMicros();
        }
    }

    void ModifiersFrom(const SDL_Keysym& key) {
        altHeld_ = (key.mod & KMOD_ALT) != 0;
        ctrlHeld_ = (key.mod & KMOD_CTRL) != 0;
    }

    void KeyDown(const SDL_KeyboardEvent& event) {
        const SDL_Keysym& key = event.keysym;
        ModifiersFrom(key);
        lastScan_ = PcScan(key.scancode);
        if (altHeld_ && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
            if (!event.repeat) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                dirty_ = true;
                wholeFrames_ = kWholeFramesAfterResize;
            }
            return;
        }
        if (key.sym == SDLK_F12) {
            if (!event.repeat) Screenshot();
            return;
        }
        const bool breakKey = key.sym == SDLK_PAUSE || (key.sym == SDLK_c && ctrlHeld_);
        if (ctrlHeld_ && breakKey) {
            if (BreakCheck()) {
                RequestExit(130);
                exitAsked_ = true;
            } else if (key.sym == SDLK_c) {
                PushKeystroke(3, 46);
            }
            return;
        }
        uint8_t character, scan;
        if (ControlKey(key.sym, character, scan)) {
            PushKeystroke(character, scan);
        } else if (ctrlHeld_ && key.sym >= SDLK_a && key.sym <= SDLK_z) {
            PushKeystroke(uint8_t(key.sym - SDLK_a + 1), lastScan_);  // Ctrl+letter: 1..26
        } else if (altHeld_ && lastScan_) {
            PushKeystroke(0, lastScan_);  // Alt+key: an extended key of its scan code
        }
        // Every other key arrives as text, in the host's layout and with Shift and Caps Lock.
    }

    void TextInput(const char* text) {
        if (altHeld_ || ctrlHeld_) return;  // already handled as a key
        const std::string_view utf8 = text;
        for (std::size_t pos = 0; pos < utf8.size();) {
            const int c = Cp437FromUnicode(NextCodePoint(utf8, pos));
            if (c > 0) PushKeystroke(uint8_t(c), lastScan_);
        }
    }

    void Screenshot() {
        char name[32];
        for (int n = 1; n < 10000; ++n) {
            std::snprintf(name, sizeof name, "kvra%04d.png", n);
            if (access(name, F_OK) != 0) break;
        }
        const bool written =
            textWindow_ ? WritePicturePng(name, Frame(NowMicros()), FrameWidth(), FrameHeight())
                        : WriteScreenPng(name);
        if (written) {
            Trace(std::string("shot ") + name);
        } else {
            std::fprintf(stderr, "cannot write the screenshot %s\n", name);
        }
    }

    // Text mode has no window: keys come from the terminal the text is written to.
    bool EnterRawInput() {
        if (!isatty(STDIN_FILENO)) return false;
        if (!rawInput_) {
            if (tcgetattr(STDIN_FILENO, &savedTerminal_) != 0) return false;
            termios raw = savedTerminal_;
            raw.c_lflag &= ~(ICANON | ECHO);  // ISIG stays: Ctrl+C still signals
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            rawInput_ = true;
        }
        return true;
    }

    void LeaveRawInput() {
        if (!rawInput_) return;
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal_);
        rawInput_ = false;
    }

    void ReadTerminalKeys() {
        if (!rawInput_) return;
        uint8_t bytes[32];
        const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i) {
            const uint8_t c = bytes[i] == '\n' ? 13 : bytes[i] == 127 ? 8 : bytes[i];
            PushKeystroke(c, 0);
        }
    }

    uint64_t start_;
    bool textWindow_;
    std::string settingsPath_;
    WindowSettings settings_;
    int windowedW_ = 0, windowedH_ = 0;
    bool closing_ = false;
    uint64_t closedAt_ = 0;
    uint8_t textFrame_[kMaxFramePixels] = {};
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
    bool dirty_ = true;
    static constexpr int kWholeFramesAfterResize = 30;
    int wholeFrames_ = 0;
    uint8_t shownPixels_[kMaxFramePixels] = {};
    uint8_t shownDac_[768] = {};
    bool altHeld_ = false, ctrlHeld_ = false;
    uint8_t lastScan_ = 0;
    bool exitAsked_ = false;
    uint64_t closeAfter_ = 0, openedAt_ = 0;
    bool closeSent_ = false;
    bool rawInput_ = false;
    termios savedTerminal_ = {};
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(Program program, std::string& why) {
    // Our own SIGINT and SIGTERM handling runs the exit procedures.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool started;
    {
        // The display libraries' own lines while SDL looks for a display stay unsaid.
        QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!started) return nullptr;
    // SDL's offscreen and dummy drivers show nothing: a window there would be a program
    // running unseen. They serve only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        SDL_Quit();
        why = std::string(" (SDL found only its ") + driver + " video driver, which shows nothing)";
        return nullptr;
    }
    return std::make_unique<SdlBackend>(program);
}

}  // namespace pc
