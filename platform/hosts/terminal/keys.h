// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The terminal host's keys: the bytes read raw from the terminal turned into keystrokes in
// DOS form. Escape sequences become extended keys (character 0 and the scan code); a lone
// Esc is told from the start of a sequence by a short wait for the rest; Esc and a key at
// once is the terminal's Alt with that key; a UTF-8 character is typed as its code page 437
// form.
//
// Owns: the bytes read and not yet taken. Used by: the terminal host.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/backend.h"

namespace pc::terminal {

// The scan code of a CSI sequence's final byte or "~" number; 0 for one we do not know.
uint8_t ScanOfSequence(char final, int number);

class Keys {
  public:
    // The host whose clock times the escape's wait.
    explicit Keys(Backend& host) : host_(host) {}
    // Waits up to `micros` for input and keeps what came; false when a signal came first.
    // The terminal gone (its end or a hang-up) asks the program to end.
    bool Read(uint64_t micros);
    // Turns the bytes kept into keystrokes; true when at least one was pushed. An
    // incomplete sequence stays until the rest arrives or its wait is over.
    bool Decode();
    // The moment a wait must end at, for `until`: sooner while an Esc waits to be told from
    // a sequence.
    uint64_t WakeAt(uint64_t until) const;

  private:
    void Push(uint8_t character, uint8_t scan);
    std::size_t DecodeOne(uint64_t now);
    std::size_t DecodeEscape(uint64_t now);

    Backend& host_;
    std::string pending_;
    uint64_t escapeSince_ = 0;
    bool eof_ = false;
    bool pushed_ = false;
};

}  // namespace pc::terminal
