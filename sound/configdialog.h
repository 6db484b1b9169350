// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound configuration dialog: the full-screen text-mode dialog in which the user picks
// the sound card, its I/O port, IRQ, DMA channel, mixing rate and output mode, and the small
// text-screen writer it draws with. The dialog writes the choices into KitConfig and makes
// the chosen device the kit's current one; it saves nothing (the setup program does).
//
// Owns: the fixed frame rows, the step tables and the list shown, for its press handler (a
// tap on an entry selects it, a tap on the selected one confirms it, the hint line's words
// are Enter and Esc); it draws straight into the 80x25 colour text memory and reads keys
// itself. Used by: the setup program.
#pragma once

#include <cstdint>
#include <string>

// ---- The text-screen writer: 1-based columns and rows ----------------------------------

// Cells are written into the text memory at (row - 1) * 160 + (column - 1) * 2, as the
// hardware lays them out: a column past 80 runs on into the next row, and nothing is
// written past the end of the screen.
void PutCell(int column, int row, uint8_t character, uint8_t attribute);
void PutRun(int column, int row, uint8_t character, uint8_t attribute, int count);
// Exactly `width` cells: the text, then spaces; a longer text is cut.
void PutText(int column, int row, const char* text, uint8_t attribute, int width);
// A coded text: 0 ends it, FFh sets the attribute to the next byte, 7Fh writes the byte
// after the next one as many times as the next byte says, any other byte is a character in
// the current attribute, which starts as 07h.
void PutCodedText(int column, int row, const uint8_t* coded);
// Spaces in `attribute` over the rectangle, both corners included.
void FillBlock(int left, int top, int right, int bottom, uint8_t attribute);
void SetTextMode(uint8_t mode);
// Row 26 puts the cursor below the screen, out of sight.
void SetCursor(int column, int row);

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

// The fixed frame rows of the window, rows 4 to 22, as coded texts drawn from column 7.
extern const uint8_t* const kConfigFrameRows[19];
