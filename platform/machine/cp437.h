// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Code page 437, the character set of the PC's text mode and of every text the programs
// write, and its Unicode forms: the console output, the terminal's text screen and the
// headless text-screen dumps turn the bytes into UTF-8 through this table; keyboard text
// and input scripts come back through Cp437FromUnicode.
//
// Owns: the two-way table. Used by: platform/ (console, terminal and headless backends,
// sdl keyboard).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Every byte as the glyph the VGA character generator draws for it; 0 and 255 are blanks
// (255 is the no-break space).
inline constexpr const char* kCp437Glyphs[256] = {
    " ", "☺", "☻",  "♥",      "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",  "◄",
    "↕", "‼", "¶",  "§",      "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",
    "$", "%", "&",  "'",      "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4",  "5",
    "6", "7", "8",  "9",      ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F",  "G",
    "H", "I", "J",  "K",      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",  "Y",
    "Z", "[", "\\", "]",      "^", "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",
    "l", "m", "n",  "o",      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}",
    "~", "⌂", "Ç",  "ü",      "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä",  "Å",
    "É", "æ", "Æ",  "ô",      "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á",  "í",
    "ó", "ú", "ñ",  "Ñ",      "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓",  "│",
    "┤", "╡", "╢",  "╖",      "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─",  "┼",
    "╞", "╟", "╚",  "╔",      "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓",  "╫",
    "╪", "┘", "┌",  "█",      "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ",  "Θ",
    "Ω", "δ", "∞",  "φ",      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·",  "√",
    "ⁿ", "²", "■",  "\u00A0",
};

// The UTF-8 form of one code page 437 byte, as drawn on the text screen.
inline const char* Cp437ToUtf8(uint8_t c) {
    return kCp437Glyphs[c];
}

// Decodes one UTF-8 sequence at `text[pos]`, moving `pos` past it; a malformed byte is
// taken as itself (so Latin-1 input still means something).
inline uint32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const uint8_t lead = uint8_t(text[pos++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || pos + extra > text.size()) return lead;
    uint32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const uint8_t next = uint8_t(text[pos + i]);
        if ((next & 0xC0) != 0x80) return lead;
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += extra;
    return cp;
}

// The code page 437 byte for a Unicode character, or -1 when the set has none. Printable
// ASCII maps to itself; the glyph forms of 1..31 are not looked up (those bytes are
// control codes when typed).
inline int Cp437FromUnicode(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return int(cp);
    if (cp < 0x20) return int(cp);
    for (int c = 0x7F; c < 256; ++c) {
        const std::string_view glyph = kCp437Glyphs[c];
        std::size_t pos = 0;
        if (NextCodePoint(glyph, pos) == cp && pos == glyph.size()) return c;
    }
    return -1;
}

// A whole UTF-8 text as code page 437 bytes; characters the set lacks become '?'.
inline std::string Utf8ToCp437(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const int c = Cp437FromUnicode(NextCodePoint(text, pos));
        out += char(c < 0 ? '?' : c);
    }
    return out;
}

}  // namespace pc
