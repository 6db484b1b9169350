// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound configuration dialog: the full-screen text-mode dialog in which the user picks
// the sound card, its I/O port, IRQ, DMA channel, mixing rate and output mode. It draws
// straight into the 80x25 colour text memory with the machine's text screen writer (pc.h:
// PutCell, PutText, PutCodedText ...) and reads keys itself. The dialog writes the choices
// into KitConfig and makes the chosen device the kit's current one; it saves nothing (the
// setup program does).
//
// Owns: the fixed frame rows, the step tables and the list shown, for its press handler (a
// tap on an entry selects it, a tap on the selected one confirms it, the hint line's words
// are Enter and Esc). Used by: the setup program.
#pragma once

#include <cstdint>
#include <string>

// The BIOS video mode (3: 80x25 colour text), which also clears the screen.
void SetTextMode(uint8_t mode);

// ---- Keys and numbers -------------------------------------------------------------------

// One key without echo: its character code (pc::kKeyEnter ...), or kConfigExtendedKey plus
// the scan code for a key that has no character (Up 328, Down 336).
constexpr int kConfigExtendedKey = 256;
int ReadConfigKey();

// A typed number: hexadecimal (0-9, A-F, a-f) or decimal digits, most significant first.
// False for any other character, for an empty text and for a value above 65535.
bool ParseHex(const std::string& text, uint16_t& value);
bool ParseDecimal(const std::string& text, uint16_t& value);

// ---- The dialog ---------------------------------------------------------------------------

// The fixed screen: text mode 3, hidden cursor, the blue background, title, hint line and
// the raised grey window with its sunken list frame.
void DrawConfigScreen();
// The index of the chosen entry, or -1 for Esc. The list shows 14 rows from entry 0 on and
// scrolls so that the choice stays in sight.
int SelectFromList(const char* title, const char* const* entries, int count, int firstChoice);
// An entry box over the list: 1 and the typed text for Enter, 0 for Esc. At most `maximum`
// characters; the text starts empty.
int EnterValue(const char* prompt, int maximum, std::string& text);
// The whole dialog: 1 when every step the chosen card needs was confirmed, 0 when the user
// cancelled. A failing kit operation ends the program through KitError.
int KitConfigure();
