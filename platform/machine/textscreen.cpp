// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The text mode's side of the machine: the BIOS teletype, through which the console writes
// into the text memory, and the text screen writer, with which a program writes cells
// straight into it on 1-based columns and rows.
#include <cstring>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

constexpr int kRowBytes = kTextColumns * 2;

// The offset of a cell in the text memory, or -1 when it lies outside the screen. Columns
// past 80 run on into the next row, as writes to the memory do on the hardware.
int CellOffset(int column, int row) {
    const long cell = long(row - 1) * kTextColumns + (column - 1);
    if (column < 1 || row < 1 || cell >= long(kTextColumns) * kTextRows) return -1;
    return int(cell * 2);
}

}  // namespace

void Teletype(uint8_t c, uint8_t attribute) {
    uint8_t column, row;
    CursorPosition(column, row);
    uint8_t* text = TextMemory();
    switch (c) {
        case 7:
            return;
        case 8:
            if (column > 0) --column;
            break;
        case 10:
            ++row;
            break;
        case 13:
            column = 0;
            break;
        case 9:
            column = uint8_t((column / 8 + 1) * 8);
            if (column >= kTextColumns) column = 0, ++row;
            break;
        default:
            if (row < kTextRows && column < kTextColumns) {
                text[(row * kTextColumns + column) * 2] = c;
                text[(row * kTextColumns + column) * 2 + 1] = attribute;
            }
            if (++column == kTextColumns) column = 0, ++row;
    }
    if (row >= kTextRows) {
        // The screen scrolls up a row; the new bottom row is blank in light grey.
        std::memmove(text, text + kRowBytes, kTextMemorySize - kRowBytes);
        for (int i = 0; i < kTextColumns; ++i) {
            text[(kTextRows - 1) * kRowBytes + 2 * i] = ' ';
            text[(kTextRows - 1) * kRowBytes + 2 * i + 1] = 7;
        }
        row = kTextRows - 1;
    }
    SetCursorPosition(column, row);
}

void PutCell(int column, int row, uint8_t character, uint8_t attribute) {
    const int offset = CellOffset(column, row);
    if (offset < 0) return;
    uint8_t* text = TextMemory();
    text[offset] = character;
    text[offset + 1] = attribute;
}

void PutRun(int column, int row, uint8_t character, uint8_t attribute, int count) {
    for (int i = 0; i < count; ++i) PutCell(column + i, row, character, attribute);
}

void PutText(int column, int row, const char* text, uint8_t attribute, int width) {
    int i = 0;
    for (; i < width && text[i] != 0; ++i) PutCell(column + i, row, uint8_t(text[i]), attribute);
    for (; i < width; ++i) PutCell(column + i, row, ' ', attribute);
}

void PutCodedText(int column, int row, const uint8_t* coded) {
    uint8_t attribute = 0x07;
    int cell = 0;
    // A 0 where the attribute, count or character of a code should be also ends the text,
    // so that a damaged string cannot lead the reader past its end.
    for (const uint8_t* p = coded; *p != 0; ++p) {
        if (*p == kCodedAttribute) {
            if (p[1] == 0) break;
            attribute = *++p;
        } else if (*p == kCodedRun) {
            if (p[1] == 0 || p[2] == 0) break;
            const int count = p[1];
            const uint8_t character = p[2];
            p += 2;
            PutRun(column + cell, row, character, attribute, count);
            cell += count;
        } else {
            PutCell(column + cell++, row, *p, attribute);
        }
    }
}

void FillBlock(int left, int top, int right, int bottom, uint8_t attribute) {
    for (int row = top; row <= bottom; ++row) PutRun(left, row, ' ', attribute, right - left + 1);
}

void SetCursor(int column, int row) {
    // The BIOS counts from 0; column 0 here is the first column as well.
    const int c = column > 0 ? column - 1 : 0;
    const int r = row > 0 ? row - 1 : 0;
    SetCursorPosition(uint8_t(c > 255 ? 255 : c), uint8_t(r > 255 ? 255 : r));
}

}  // namespace pc
