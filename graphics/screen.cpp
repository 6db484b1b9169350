// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The mode-13h screen unit. The palette goes through the DAC ports one byte at a time, as
// the VGA takes it, so an unfinished entry stays as it was; pixels go straight into the
// machine's graphics memory. Fills and lines are drawn wherever the caller points them,
// but never past the 65536 bytes of graphics memory (segment A000h).
#include "graphics/screen.h"

#include <cstring>

#include "platform/pc.h"

namespace {

constexpr uint32_t kMemorySize = pc::kGraphicsMemorySize;

// One pixel, dropped when its offset lies outside graphics memory.
void PutPixel(int32_t x, int32_t y, uint8_t colour) {
    int64_t offset = int64_t(y) * kScreenWidth + x;
    if (offset >= 0 && offset < int64_t(kMemorySize)) pc::GraphicsMemory()[offset] = colour;
}

}  // namespace

uint8_t* Screen() {
    return pc::GraphicsMemory();
}

void SetPalette(const uint8_t* palette) {
    pc::OutPort(pc::kDacWriteIndexPort, 0);
    for (int i = 0; i < kPaletteSize; ++i) pc::OutPort(pc::kDacDataPort, palette[i]);
}

void WritePaletteRun(uint8_t first, const uint8_t* components, int count) {
    pc::OutPort(pc::kDacWriteIndexPort, first);
    for (int i = 0; i < count; ++i) pc::OutPort(pc::kDacDataPort, components[i]);
}

void CopyToScreen(const uint8_t* buffer) {
    std::memcpy(Screen(), buffer, kFrameSize);
}

void ClearScreen(uint8_t colour) {
    std::memset(Screen(), colour, kFrameSize);
}

void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    pc::OutPort(pc::kDacWriteIndexPort, index);
    pc::OutPort(pc::kDacDataPort, red);
    pc::OutPort(pc::kDacDataPort, green);
    pc::OutPort(pc::kDacDataPort, blue);
}

void GetColour(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    pc::OutPort(pc::kDacReadIndexPort, index);
    red = pc::InPort(pc::kDacDataPort);
    green = pc::InPort(pc::kDacDataPort);
    blue = pc::InPort(pc::kDacDataPort);
}

void FillRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
    // The row count is an 8-bit register, the width a 16-bit one, as the DOS routine had
    // them; rows that would run past graphics memory are cut off instead of wrapping.
    uint8_t rows = uint8_t(y2 - y1);
    uint16_t width = uint16_t(x2 - x1);
    uint32_t offset = uint32_t(y1) * kScreenWidth + x1;
    uint8_t* memory = pc::GraphicsMemory();
    for (int row = 0; row < rows && offset < kMemorySize; ++row) {
        uint32_t count = width;
        if (offset + count > kMemorySize) count = kMemorySize - offset;
        std::memset(memory + offset, colour, count);
        // Moving on by 320 - width from the end of the row is 320 from its start.
        offset += kScreenWidth;
    }
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
    int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
    int32_t count, d, step1, step2;
    int32_t move1x, move1y, move2x = 1, move2y = 1;
    if (dx >= dy) {
        count = dx + 1;
        d = 2 * dy - dx;
        step1 = 2 * dy;
        step2 = 2 * (dy - dx);
        move1x = 1;
        move1y = 0;
    } else {
        count = dy + 1;
        d = 2 * dx - dy;
        step1 = 2 * dx;
        step2 = 2 * (dx - dy);
        move1x = 0;
        move1y = 1;
    }
    if (x1 > x2) {
        move1x = -move1x;
        move2x = -move2x;
    }
    if (y1 > y2) {
        move1y = -move1y;
        move2y = -move2y;
    }
    int32_t x = x1, y = y1;
    for (int32_t i = 0; i < count; ++i) {
        PutPixel(x, y, colour);
        if (d < 0) {
            d += step1;
            x += move1x;
            y += move1y;
        } else {
            d += step2;
            x += move2x;
            y += move2y;
        }
    }
}

void WaitRetrace() {
    pc::WaitRetrace();
}

void FadeOut() {
    for (int step = 0; step < 64; ++step) {
        WaitRetrace();
        for (int index = 1; index <= 255; ++index) {
            uint8_t red, green, blue;
            GetColour(uint8_t(index), red, green, blue);
            if (red > 0) --red;
            if (green > 0) --green;
            if (blue > 0) --blue;
            SetColour(uint8_t(index), red, green, blue);
        }
    }
    ClearScreen(0);
}

void SetVideoMode(uint8_t mode) {
    pc::SetVideoMode(mode);
}
