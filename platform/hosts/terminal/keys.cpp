// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/terminal/keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/machine/cp437.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc::terminal {

namespace {

// How long the rest of an escape sequence may take to arrive: a terminal sends a whole
// sequence at once, a person cannot type Esc and [ that fast.
constexpr uint64_t kEscapeWaitMicros = 50000;

}  // namespace

uint8_t ScanOfSequence(char final, int number) {
    switch (final) {
        case 'A':
            return kScanUp;
        case 'B':
            return kScanDown;
        case 'C':
            return kScanRight;
        case 'D':
            return kScanLeft;
        case 'H':
            return kScanHome;
        case 'F':
            return kScanEnd;
        case 'P':  // F1 .. F4
        case 'Q':
        case 'R':
        case 'S':
            return uint8_t(kScanF1 + (final - 'P'));
        case 'Z':
            return kScanTab;  // Shift+Tab
        case '~':
            switch (number) {
                case 1:
                case 7:
                    return kScanHome;
                case 2:
                    return kScanIns;
                case 3:
                    return kScanDel;
                case 4:
                case 8:
                    return kScanEnd;
                case 5:
                    return kScanPgUp;
                case 6:
                    return kScanPgDn;
                case 11:  // F1 .. F5
                case 12:
                case 13:
                case 14:
                case 15:
                    return uint8_t(kScanF1 + number - 11);
                case 17:  // F6 .. F10
                case 18:
                case 19:
                case 20:
                case 21:
                    return uint8_t(kScanF1 + 5 + number - 17);
                case 23:
                    return kScanF11;
                case 24:
                    return kScanF12;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

bool Keys::Read(uint64_t micros) {
    if (eof_) {
        if (micros > 0) {
            timespec pause = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
            if (nanosleep(&pause, nullptr) != 0) return false;
        }
        return true;
    }
    pollfd fd = {STDIN_FILENO, POLLIN, 0};
    const timespec timeout = {time_t(micros / 1000000), long(micros % 1000000) * 1000};
    const int ready = ppoll(&fd, 1, &timeout, nullptr);
    if (ready < 0) return errno != EINTR;
    if (ready == 0) return true;
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0) return errno != EINTR;
    if (n == 0 || (fd.revents & (POLLHUP | POLLERR))) {
        // The terminal is gone: nobody can answer the program any more.
        eof_ = true;
        if (n == 0) RequestExit(0);
        return true;
    }
    if (pending_.empty() && buffer[0] == '\x1b') escapeSince_ = host_.NowMicros();
    pending_.append(buffer, std::size_t(n));
    return true;
}

uint64_t Keys::WakeAt(uint64_t until) const {
    if (!pending_.empty() && pending_[0] == '\x1b') {
        return std::min(until, escapeSince_ + kEscapeWaitMicros);
    }
    return until;
}

void Keys::Push(uint8_t character, uint8_t scan) {
    if (!Exiting()) PushKeystroke(character, scan);
    pushed_ = true;
}

bool Keys::Decode() {
    const uint64_t now = host_.NowMicros();
    pushed_ = false;
    while (!pending_.empty()) {
        const std::size_t used = DecodeOne(now);
        if (used == 0) break;
        pending_.erase(0, used);
        if (!pending_.empty() && pending_[0] == '\x1b') escapeSince_ = now;
    }
    return pushed_;
}

std::size_t Keys::DecodeOne(uint64_t now) {
    const uint8_t b = uint8_t(pending_[0]);
    if (b == 0x1b) return DecodeEscape(now);
    if (b == '\r' || b == '\n') {
        Push(kKeyEnter, kScanEnter);
    } else if (b == 0x7F || b == kKeyBackspace) {
        Push(kKeyBackspace, kScanBackspace);
    } else if (b < 0x80) {
        Push(b, ScanOfCharacter(b));
    } else {
        // A UTF-8 character: wait for all of its bytes, then take its code page 437 form.
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (pending_.size() < length) return 0;
        std::size_t pos = 0;
        const int c = Cp437FromUnicode(NextCodePoint(pending_, pos));
        if (c > 0) Push(uint8_t(c), 0);
        return pos;
    }
    return 1;
}

std::size_t Keys::DecodeEscape(uint64_t now) {
    const bool timedOut = now >= escapeSince_ + kEscapeWaitMicros;
    if (pending_.size() == 1) {
        if (!timedOut) return 0;
        Push(kKeyEsc, kScanEsc);
        return 1;
    }
    const char second = pending_[1];
    if (second == '[' || second == 'O') {
        // CSI or SS3: parameters, then a final byte from 40h to 7Eh.
        std::size_t i = 2;
        int number = 0;
        bool firstNumber = true;
        while (i < pending_.size()) {
            const char c = pending_[i];
            if (c >= 0x40 && c <= 0x7E) break;
            if (c == ';') firstNumber = false;
            if (c >= '0' && c <= '9' && firstNumber) number = number * 10 + (c - '0');
            ++i;
        }
        if (i >= pending_.size()) {
            if (!timedOut) return 0;
            // Never completed: it was an Esc after all, and what followed was typed.
            Push(kKeyEsc, kScanEsc);
            return 1;
        }
        const uint8_t scan = ScanOfSequence(pending_[i], number);
        if (scan != 0) Push(kExtendedKey, scan);
        return i + 1;
    }
    if (second == '\x1b') {
        Push(kKeyEsc, kScanEsc);
        return 1;
    }
    // Esc and a key at once is the terminal's Alt+key: the PC gives 0 and the scan code.
    const uint8_t scan = ScanOfCharacter(uint8_t(second));
    if (uint8_t(second) >= 0x20 && uint8_t(second) < 0x7F && scan != 0) {
        Push(kExtendedKey, scan);
        return 2;
    }
    Push(kKeyEsc, kScanEsc);
    return 1;
}

}  // namespace pc::terminal
