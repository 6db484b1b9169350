// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The console: standard output in code page 437 written as UTF-8, its text colour as ANSI
// colours, and the messages for a user who has no console to read them on, which the host
// shows in a message window.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

uint8_t textColour = 7;
bool colourSent = false;
// Set once a console write has failed, so that the error report does not report itself.
bool consoleFailed = false;

// The message being written since BeginMessage (code page 437), until a message window
// shows it or the program ends. A message is a few lines; more is kept only up to this.
struct Message {
    bool open = false;
    MessageAbout about = MessageAbout::Failure;
    std::string text;
};
Message pendingMessage;
constexpr std::size_t kLongestMessage = 4000;
// The launcher's offer of the sound setup: where taking it is noted for the launcher.
constexpr const char* kSetupOfferVariable = "KVRA_SETUP_OFFER";

// The launcher asked to hear when the user takes its offer of the sound setup: the file it
// named says so (the program's own end and exit code stay as they are).
void TakeSetupOffer(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool noted = fd >= 0 && write(fd, "setup\n", 6) == 6;
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && noted) noted = false, error = errno;
    if (!noted) {
        std::fprintf(stderr, "%s: cannot note the choice of the sound setup in %s: %s\n",
                     ProgramName().c_str(), path, std::strerror(error));
    }
}

// Where the user reads the program's messages: at a terminal, the console itself is read,
// and a window would only repeat it and hold up the prompt until clicked.
bool ConsoleSeen() {
    return isatty(STDERR_FILENO);
}

}  // namespace

void ResetConsole() {
    consoleFailed = false;
    textColour = 7;
    pendingMessage = Message{};
}

void EndConsole() {
    if (colourSent) std::fputs("\x1b[0m", stdout);
}

void ConsoleWrite(std::string_view cp437) {
    if (pendingMessage.open) {
        pendingMessage.text.append(cp437.substr(
            0, kLongestMessage - std::min(kLongestMessage, pendingMessage.text.size())));
    }
    std::string out;
    out.reserve(cp437.size() + 16);
    for (char ch : cp437) {
        const uint8_t c = uint8_t(ch);
        // The console's control codes act as such; every other byte is a glyph.
        if (c == 7 || c == 8 || c == 9 || c == 10 || c == 13) {
            out += ch;
        } else {
            out += Cp437ToUtf8(c);
        }
        // DOS writes through the BIOS teletype, so the text memory shows what was written.
        if (VideoMode() == kTextMode) Teletype(c, textColour);
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    if ((!written || std::fflush(stdout) != 0) && !consoleFailed) {
        // Output the program does not check itself: the run-time library reports it (a full
        // disk or a closed pipe is a disk write error). The report's own line may not get
        // through either; the exit code tells.
        consoleFailed = true;
        RuntimeError(kWriteFault, "ConsoleWrite");
    }
}

void ConsoleTextColour(uint8_t colour) {
    textColour = colour & 0x0F;
    if (!isatty(STDOUT_FILENO)) return;
    // The PC's colour order (blue, green, red bits) against the terminal's (red, green, blue).
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    char sgr[16];
    if (textColour == 7) {
        std::snprintf(sgr, sizeof sgr, "\x1b[0m");
    } else {
        std::snprintf(sgr, sizeof sgr, "\x1b[%dm",
                      (textColour & 8 ? 90 : 30) + kAnsi[textColour & 7]);
    }
    std::fputs(sgr, stdout);
    std::fflush(stdout);
    colourSent = textColour != 7;
}

// ---- Messages ----------------------------------------------------------------------------

void BeginMessage(MessageAbout about) {
    pendingMessage.open = true;
    pendingMessage.about = about;
    pendingMessage.text.clear();
}

std::string MessageWindowText(std::string_view cp437) {
    std::string text;
    for (char ch : cp437) {
        const uint8_t c = uint8_t(ch);
        // Line feeds end lines; carriage returns and the bell are the console's own business.
        if (c == 10) {
            text += '\n';
        } else if (c == 9) {
            text += ' ';
        } else if (c != 13 && c != 7) {
            text += Cp437ToUtf8(c);
        }
    }
    const std::size_t first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \n");
    return text.substr(first, last - first + 1);
}

bool ShowMessageWindow() {
    if (!pendingMessage.open) return false;
    pendingMessage.open = false;
    if (ConsoleSeen()) return false;
    const std::string text = MessageWindowText(pendingMessage.text);
    if (text.empty()) return false;
    const char* offer = std::getenv(kSetupOfferVariable);
    const bool offered = offer && *offer && pendingMessage.about == MessageAbout::SoundCard &&
                         BootedProgram() == Program::Game;
    const std::vector<std::string> buttons =
        offered ? std::vector<std::string>{"Close", "Run the sound setup"}
                : std::vector<std::string>{"OK"};
    Trace("message-window " + std::to_string(buttons.size()));
    const int chosen = CurrentBackend().ShowMessage(text, buttons);
    if (chosen < 0) return false;
    Trace("message-answer " + std::to_string(chosen));
    if (offered && chosen == 1) TakeSetupOffer(offer);
    return true;
}

void ShowHostMessage(const std::string& text) {
    if (!ConsoleSeen()) CurrentBackend().ShowMessage(text, {"OK"});
}

}  // namespace pc
