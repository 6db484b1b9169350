// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/shared/screenshot.h"

#include <vector>

#include "platform/hosts/shared/textmode.h"
#include "platform/machine/backend.h"
#include "platform/machine/ownfiles.h"
#include "platform/pc.h"

// The library's own code, compiled here once; its warnings are not ours to mend.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace pc {

namespace {

void ToRgb(const uint8_t* pixels, std::size_t count, uint8_t* rgb) {
    const uint8_t* dac = DacTable();
    uint8_t levels[768];
    for (int i = 0; i < 768; ++i) levels[i] = DacLevelTo8(dac[i]);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* c = levels + 3 * pixels[i];
        rgb[3 * i] = c[0];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[2];
    }
}

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
}

// A picture of DAC entries (width x height, top row first) through the DAC as a PNG file.
bool WritePicturePng(const std::string& path, const uint8_t* pixels, int width, int height,
                     std::string& error) {
    std::vector<uint8_t> rgb(std::size_t(width) * height * 3);
    ToRgb(pixels, std::size_t(width) * height, rgb.data());
    std::string png;
    if (stbi_write_png_to_func(&Append, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    return WriteOwnFile(path, png, error);
}

}  // namespace

void DrawShownTextScreen(uint64_t micros, uint8_t* pixels) {
    uint8_t column, row;
    CursorPosition(column, row);
    DrawTextScreen(TextMemory(), column, row, TextBlinkAt(micros), pixels);
}

bool WriteShownScreenPng(const std::string& path, uint64_t micros, std::string& error) {
    if (VideoMode() == kGraphicsMode) {
        return WritePicturePng(path, GraphicsMemory(), kGraphicsWidth, kGraphicsHeight, error);
    }
    std::vector<uint8_t> pixels(std::size_t(kTextPixelsWide) * kTextPixelsHigh);
    DrawShownTextScreen(micros, pixels.data());
    return WritePicturePng(path, pixels.data(), kTextPixelsWide, kTextPixelsHigh, error);
}

}  // namespace pc
