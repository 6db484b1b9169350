// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/terminal/screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/hosts/shared/screenshot.h"
#include "platform/hosts/terminal/tty.h"
#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"

namespace pc::terminal {

namespace {

// The PC's colour numbers (blue 1, red 4) in ANSI order (red 1, blue 4).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Twenty waits of 25000 microseconds bound the wait for a terminal to grow at about half a second.
constexpr int kGrowWaits = 20;
constexpr useconds_t kGrowWaitMicros = 25000;

// On failure, or when the terminal reports zero columns, both arguments keep their old values;
// Draw relies on this for its defaults.
bool TerminalSize(int& width, int& height) {
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
    width = size.ws_col;
    height = size.ws_row;
    return true;
}

// Each cell is a character byte followed by its attribute byte, so a blank in any attribute but
// 07h already counts as drawn.
bool ScreenIsClear(const uint8_t* text) {
    for (std::size_t i = 0; i < kTextMemorySize; i += 2) {
        if (text[i] != ' ' || text[i + 1] != 0x07) return false;
    }
    return true;
}

}  // namespace

Screen::Screen() {
    const char* colourTerm = std::getenv("COLORTERM");
    trueColour_ = colourTerm && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                 std::strcmp(colourTerm, "24bit") == 0);
}

void Screen::AskForRoom() {
    int width, height;
    if (!TerminalSize(width, height) || (width >= kTextColumns && height >= kTextRows)) return;
    // Each dimension is raised on its own and never reduced: a 70x40 terminal is asked for 40 rows
    // and 80 columns.
    char request[32];
    std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", std::max(height, kTextRows),
                  std::max(width, kTextColumns));
    WriteText(request);
    // Recorded only once a request has gone out; a width still at 0 tells GiveBackRoom that there
    // is nothing to undo.
    grewFromWidth_ = width;
    grewFromHeight_ = height;
    for (int i = 0; i < kGrowWaits; ++i) {
        usleep(kGrowWaitMicros);
        if (TerminalSize(width, height) && width >= kTextColumns && height >= kTextRows) return;
    }
}

void Screen::GiveBackRoom() {
    int width, height;
    // A terminal that ignored the request still has its old size and is sent nothing.
    if (grewFromWidth_ > 0 && TerminalSize(width, height) &&
        (width != grewFromWidth_ || height != grewFromHeight_)) {
        char request[32];
        std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", grewFromHeight_, grewFromWidth_);
        WriteText(request);
    }
}

void Screen::ModeChanged() {
    // What the program writes to the console from now on goes to the terminal's own screen.
    std::fflush(stdout);
    LeaveAlternate();
    drawn_ = false;
}

void Screen::Enter() {
    // Text still buffered in stdout must go out before the switch, or it would land in the
    // alternate screen.
    std::fflush(stdout);
    EnterAlternate();
    drawn_ = false;
}

void Screen::Refresh(uint8_t mode) {
    if (const int continued = TakeContinued()) {
        // Back from a stop: the terminal was given back meanwhile.
        ReinstallStopHandler();
        EnterRaw();
        // Only the value 2 brings the alternate screen back here; after any other, the checks
        // below decide whether to enter it.
        if (continued == 2) Enter();
        drawn_ = false;
    }
    // A resize leaves the text memory as it was, so the comparison below would miss it unless
    // drawn_ is cleared.
    if (TakeResized()) drawn_ = false;
    const uint8_t* text = TextMemory();
    if (!AlternateActive()) {
        // Only a clear screen in text mode holds back the switch; any other mode enters at once.
        if (mode == kTextMode && ScreenIsClear(text)) return;
        Enter();
    }
    uint8_t column, row;
    CursorPosition(column, row);
    if (drawn_ && std::memcmp(text, shown_, sizeof shown_) == 0 && column == cursorColumn_ &&
        row == cursorRow_ && !DacDiffers()) {
        return;
    }
    Draw(text, column, row);
}

bool Screen::DacDiffers() const {
    // Without 24-bit colour the DAC's levels are never sent, so a change in them needs no redraw.
    return trueColour_ && std::memcmp(DacTable(), shownDac_, sizeof shownDac_) != 0;
}

// Each sequence starts with 0, a reset, so blink from the previous cell cannot carry over. With
// ANSI colours, attribute 1Eh is foreground 14 and background 1, giving 93 and 44; 9Eh adds the 5
// for blink.
void Screen::AppendColour(std::string& out, uint8_t attribute) const {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    char buffer[64];
    if (trueColour_) {
        const uint8_t* dac = DacTable();
        const uint8_t* f = dac + 3 * TextColourDacIndex(uint8_t(foreground));
        const uint8_t* b = dac + 3 * TextColourDacIndex(uint8_t(background));
        std::snprintf(buffer, sizeof buffer, "\x1b[0;%s38;2;%d;%d;%d;48;2;%d;%d;%dm",
                      attribute & 0x80 ? "5;" : "", DacLevelTo8(f[0]), DacLevelTo8(f[1]),
                      DacLevelTo8(f[2]), DacLevelTo8(b[0]), DacLevelTo8(b[1]), DacLevelTo8(b[2]));
    } else {
        // Bright foregrounds are the high-intensity colours; the background's fourth
        // bit makes the character blink, as on the PC.
        const int f = (foreground & 8 ? 90 : 30) + kAnsiOrder[foreground & 7];
        std::snprintf(buffer, sizeof buffer, "\x1b[0;%s%d;%dm", attribute & 0x80 ? "5;" : "", f,
                      40 + kAnsiOrder[background]);
    }
    out += buffer;
}

void Screen::Draw(const uint8_t* text, uint8_t column, uint8_t row) {
    int width = kTextColumns, height = kTextRows;
    TerminalSize(width, height);
    std::string out = "\x1b[?25l\x1b[0m";
    if (width < kTextColumns || height < kTextRows) {
        // Half a screen would be a broken picture: say what is needed instead.
        char message[160];
        std::snprintf(message, sizeof message,
                      "The text screen needs a terminal of at least %dx%d; this one is "
                      "%dx%d. Make it larger, or press Esc to cancel.",
                      kTextColumns, kTextRows, width, height);
        out += "\x1b[2J\x1b[H";
        out += message;
    } else {
        // Centres the picture: at 100x30, left is 10 and top is 2, so the first cell goes to row
        // 3, column 11, as terminal positions count from 1.
        const int left = (width - kTextColumns) / 2, top = (height - kTextRows) / 2;
        // Rows are overwritten in place; clearing is needed only when old content could remain in
        // the margins.
        if (!drawn_ || width != width_ || height != height_) out += "\x1b[2J";
        // No attribute byte equals -1, so the first cell always sets its colour; later cells do so
        // only on a change.
        int attribute = -1;
        char move[48];  // room for a move to any two ints and the cursor shown
        for (int r = 0; r < kTextRows; ++r) {
            std::snprintf(move, sizeof move, "\x1b[%d;%dH", top + r + 1, left + 1);
            out += move;
            for (int c = 0; c < kTextColumns; ++c) {
                const uint8_t ch = text[(r * kTextColumns + c) * 2];
                const uint8_t at = text[(r * kTextColumns + c) * 2 + 1];
                if (at != attribute) {
                    AppendColour(out, at);
                    attribute = at;
                }
                out += Cp437ToUtf8(ch);
            }
        }
        out += "\x1b[0m";
        // The frame began by hiding the cursor, so a position outside the text screen leaves it
        // hidden.
        if (column < kTextColumns && row < kTextRows) {
            std::snprintf(move, sizeof move, "\x1b[%d;%dH\x1b[?25h", top + row + 1,
                          left + column + 1);
            out += move;
        }
    }
    WriteAll(out.data(), out.size());
    // The state is kept even when only the size message was shown, so Refresh does not repeat it
    // until something changes.
    std::memcpy(shown_, text, sizeof shown_);
    std::memcpy(shownDac_, DacTable(), sizeof shownDac_);
    cursorColumn_ = column;
    cursorRow_ = row;
    width_ = width;
    height_ = height;
    drawn_ = true;
    ++frames_;
}

}  // namespace pc::terminal
