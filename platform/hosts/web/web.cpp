// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The web host: the machine in a browser page, built as WebAssembly. The canvas shows mode
// 13h and text mode alike (the text screen through the text mode renderer, its colours
// through the DAC, so the game's title fades there as on the VGA); the page's keys fill the
// BIOS buffer in DOS codes, its presses on the picture (fingers, the mouse) go to the
// machine's pointing device, and its game pads to the pad driver (pads.h); the clock is
// the page's real time. The machine's waits give the browser its turn through the page's
// sleep, so the programs keep their loops as the DOS programs wrote them; every wait also
// renders the audio stream on up to its lead (audio_sink.h) and sleeps no longer than the
// lead allows. A picture is handed to the page inside the machine's calls only when it or
// the DAC changed, and the page draws it at its next display frame without waking the
// machine.
//
// The game folder is the current directory, /kvra: the record files live there and reach
// the browser's storage whenever a save flushes them (the page's store, page.js); the data
// files that came with the page are in /data and are linked into the folder here.
#include "platform/hosts/web/web.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/hosts/shared/gamepad.h"
#include "platform/hosts/shared/screenshot.h"
#include "platform/hosts/shared/textmode.h"
#include "platform/hosts/web/audio_sink.h"
#include "platform/hosts/web/pads.h"
#include "platform/hosts/web/page.h"
#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc {

namespace {

// The larger of the two pictures: the text screen's.
constexpr int kMostPixels = kTextPixelsWide * kTextPixelsHigh;

// What the page's key queue holds, three values a keystroke: the kind, then two codes.
enum KeyKind : int32_t {
    kDosKey = 0,     // a character code and a scan code, as the BIOS stores them
    kText = 1,       // a Unicode character typed in the host's layout, and its scan code
    kCtrlBreak = 2,  // Ctrl+Break
    kCtrlC = 3,      // Ctrl+C
    kPress = 4,      // a press on the picture: its place across and down, in 1/65536ths
    kClose = 5,      // the page asks the program to end in order (another tab takes over)
};

// The data files came with the page in /data; the game finds them in its own folder.
void LinkDataFiles() {
    DIR* dir = opendir("/data");
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat st;
        if (lstat(entry->d_name, &st) == 0) continue;
        symlink((std::string("/data/") + entry->d_name).c_str(), entry->d_name);
    }
    closedir(dir);
}

// Whether two rows of a picture are the same, eight bytes at a time: the C library's own
// comparison goes byte by byte in WebAssembly, and every wake compares the whole screen.
bool RowsSame(const uint8_t* a, const uint8_t* b, int bytes) {
    for (int i = 0; i < bytes; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    return true;
}
static_assert(kGraphicsWidth % 8 == 0 && kTextPixelsWide % 8 == 0, "rows of whole words");

class WebBackend : public Backend {
  public:
    WebBackend() : start_(emscripten_get_now()) {}

    uint64_t NowMicros() override { return uint64_t((emscripten_get_now() - start_) * 1000.0); }

    void WaitUntil(uint64_t micros, bool wakeOnKey) override {
        const uint64_t keysBefore = KeystrokesArrived();
        for (;;) {
            TakeKeys();
            if (exitAsked_ || (wakeOnKey && KeystrokesArrived() != keysBefore)) break;
            const uint64_t now = NowMicros();
            audio_.RenderUpTo(now, kSpeakerEdgeFrames);
            if (now >= micros) break;
            Present();
            // The text screen changes by itself when the cursor's blink phase turns.
            const uint64_t wake = graphics_ ? micros : std::min(micros, NextTextBlinkTurn(now));
            audio_.Post();
            kvra_page_sleep(
                std::min({(wake - now) / 1000.0, audio_.SleepLimitMs(), pads_.SleepLimitMs()}));
        }
    }

    void Poll() override {
        TakeKeys();
        audio_.RenderUpTo(NowMicros(), kSpeakerEdgeFrames);
        Present();
    }

    void ModeChanged(uint8_t mode) override {
        graphics_ = mode == kGraphicsMode;
        shown_ = false;
    }

    // The program's last screen (its closing lines) stays on the page. The exit that follows
    // comes from a turn of the page's own, as every other wake does: a save's last flush
    // resumes the program from the storage's callback, which would take the exit for an
    // error of the page.
    void Shutdown() override {
        Present(true);
        audio_.Post();
        kvra_page_sleep(0);
        kvra_page_stop();
    }

    uint64_t FramesPresented() const override { return uint64_t(kvra_page_frames_drawn()); }
    AudioSink* Audio() override { return &audio_; }

  private:
    // The page's keys, and what the pads did since the last look; and the page told when
    // the program starts or stops reading typed text.
    void TakeKeys() {
        if (TextEntry() != textEntry_) {
            textEntry_ = TextEntry();
            kvra_page_text_entry(textEntry_);
        }
        pads_.Take();
        int32_t keys[3 * 16];
        int count;
        do {
            count = kvra_page_take_keys(keys, 16);
            for (int i = 0; i < count; ++i) Key(keys[3 * i], keys[3 * i + 1], keys[3 * i + 2]);
        } while (count == 16);
    }

    void Key(int32_t kind, int32_t code, int32_t scan) {
        if (Exiting()) return;
        switch (kind) {
            case kDosKey:
                PushKeystroke(uint8_t(code), uint8_t(scan));
                break;
            case kText:
                if (const int c = Cp437FromUnicode(uint32_t(code)); c > 0) {
                    PushKeystroke(uint8_t(c), uint8_t(scan));
                }
                break;
            case kPress:
                PointerPressed(code / 65536.0, scan / 65536.0);
                break;
            case kClose:
                RequestClose();
                exitAsked_ = true;
                break;
            case kCtrlBreak:
            case kCtrlC:
                // While the break check is on these end the program, as on the console;
                // while it is off Ctrl+C is the key code 3 and Ctrl+Break nothing.
                if (BreakCheck()) {
                    RequestExit(130);
                    exitAsked_ = true;
                } else if (kind == kCtrlC) {
                    PushKeystroke(3, ScanOfCharacter(3));
                }
                break;
            default:
                break;
        }
    }

    // The picture goes to the page when it differs from the one handed over last: converted
    // through the DAC only then, so a still screen costs a comparison, and only the band of
    // rows that changed when the DAC did not (the menu's fire is a quarter of the screen).
    // The page draws it at its next display frame; `now` draws it at once, for the last
    // frame.
    void Present(bool now = false) {
        int width = kGraphicsWidth, height = kGraphicsHeight;
        const uint8_t* pixels = graphics_ ? GraphicsMemory() : TextPicture(width, height);
        const uint8_t* dac = DacTable();
        const bool all =
            !shown_ || width != shownWidth_ || std::memcmp(dac, shownDac_, sizeof shownDac_) != 0;
        int first = 0, end = height;
        if (!all) {
            auto same = [&](int y) {
                return RowsSame(pixels + y * width, shownPixels_ + y * width, width);
            };
            while (first < height && same(first)) ++first;
            if (first == height) {
                if (now)
                    kvra_page_show(reinterpret_cast<const uint8_t*>(rgba_), width, height, 0, 0, 1);
                return;
            }
            while (same(end - 1)) --end;
        }
        std::memcpy(shownPixels_ + first * width, pixels + first * width,
                    std::size_t(width) * (end - first));
        std::memcpy(shownDac_, dac, sizeof shownDac_);
        shown_ = true;
        shownWidth_ = width;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) {
            // RGBA in memory order, as the canvas takes it.
            colours[i] = 0xFF000000u | uint32_t(DacLevelTo8(dac[3 * i + 2])) << 16 |
                         uint32_t(DacLevelTo8(dac[3 * i + 1])) << 8 | DacLevelTo8(dac[3 * i]);
        }
        for (int i = first * width; i < end * width; ++i) rgba_[i] = colours[pixels[i]];
        kvra_page_show(reinterpret_cast<const uint8_t*>(rgba_), width, height, first, end, now);
    }

    // The text screen's picture, drawn again only when the text memory, the cursor or the
    // blink phase changed since the last drawing.
    const uint8_t* TextPicture(int& width, int& height) {
        width = kTextPixelsWide;
        height = kTextPixelsHigh;
        uint8_t column, row;
        CursorPosition(column, row);
        const TextBlink blink = TextBlinkAt(NowMicros());
        const uint8_t* text = TextMemory();
        if (!textDrawn_ || column != textColumn_ || row != textRow_ ||
            blink.cursorShown != textBlink_.cursorShown ||
            blink.blinkingShown != textBlink_.blinkingShown ||
            std::memcmp(text, textDrawnFrom_, sizeof textDrawnFrom_) != 0) {
            DrawTextScreen(text, column, row, blink, textPicture_);
            std::memcpy(textDrawnFrom_, text, sizeof textDrawnFrom_);
            textColumn_ = column;
            textRow_ = row;
            textBlink_ = blink;
            textDrawn_ = true;
        }
        return textPicture_;
    }

    double start_;
    WebAudioSink audio_;
    WebPads pads_;
    bool graphics_ = false;
    bool shown_ = false;
    bool exitAsked_ = false;
    bool textEntry_ = false;
    int shownWidth_ = 0;
    uint8_t shownPixels_[kMostPixels] = {};
    uint8_t shownDac_[768] = {};
    uint32_t rgba_[kMostPixels] = {};
    // The text screen's picture and what it was drawn from.
    uint8_t textPicture_[kMostPixels] = {};
    uint8_t textDrawnFrom_[kTextColumns * kTextRows * 2] = {};
    uint8_t textColumn_ = 0, textRow_ = 0;
    TextBlink textBlink_;
    bool textDrawn_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend(Program, std::string&) {
    LinkDataFiles();
    kvra_page_start();
    ResetPad();
    return std::make_unique<WebBackend>();
}

}  // namespace pc
