// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Build-time scaler of the software centres' screenshots: a headless shot of mode 13h
// (320x200 in the DAC's colours) to a picture of the size given, as the window shows it at
// that size: through the window's own blitter, sharp across and smooth down to 4:3. A shot
// at 320x200 would stand squashed at 16:10 in a listing, and too small to read.
//
// Usage: kvra_shotscale SHOT.png OUT.png WIDTH HEIGHT
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/hosts/sdl/blit.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "kvra_shotscale: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kvra_shotscale SHOT.png OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    if (width < 320 || height < 200 || width > 8192 || height > 8192) Fail("a bad size");
    int w = 0, h = 0, channels = 0;
    uint8_t* rgb = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!rgb) Fail(std::string(argv[1]) + ": " + stbi_failure_reason());
    if (w != 320 || h != 200) Fail(std::string(argv[1]) + ": not a shot of mode 13h (320x200)");

    // The shot back into the frame of indexes and the colours the blitter takes: a shot of
    // the 256-colour mode has at most 256 colours.
    std::vector<uint8_t> frame(320 * 200);
    std::map<uint32_t, uint8_t> indexOf;
    uint32_t colours[256] = {};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const uint32_t c = 0xFF000000u | uint32_t(rgb[3 * i]) << 16 |
                           uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        auto found = indexOf.find(c);
        if (found == indexOf.end()) {
            if (indexOf.size() == 256) Fail(std::string(argv[1]) + ": more than 256 colours");
            const uint8_t index = uint8_t(indexOf.size());
            colours[index] = c;
            found = indexOf.emplace(c, index).first;
        }
        frame[i] = found->second;
    }
    stbi_image_free(rgb);

    std::vector<uint32_t> picture(std::size_t(width) * std::size_t(height));
    pc::Blitter blitter;
    blitter.Resize(0, 0, width, height);
    pc::FrameChanges everything = {{}, 200, 0, 319};
    for (bool& row : everything.rows) row = true;
    blitter.Draw(frame.data(), colours, everything, reinterpret_cast<uint8_t*>(picture.data()),
                 width * 4);

    std::vector<uint8_t> out(picture.size() * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        out[3 * i] = uint8_t(picture[i] >> 16);
        out[3 * i + 1] = uint8_t(picture[i] >> 8);
        out[3 * i + 2] = uint8_t(picture[i]);
    }
    if (!stbi_write_png(argv[2], width, height, 3, out.data(), width * 3)) {
        Fail(std::string(argv[2]) + ": cannot be written");
    }
    return 0;
}
