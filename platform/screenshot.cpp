/*
 * Turns the mode 13h picture in graphics memory into 24-bit RGB through the DAC as it stands at
 * the call, and saves that as a PNG.
 */
#include "platform/screenshot.h"

#include <vector>

#include "platform/backend.h"
#include "platform/pc.h"

// The library's own code, compiled here once; its warnings are not ours to mend.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace pc {

void ScreenToRgb(uint8_t* rgb) {
    const uint8_t* dac = DacTable();
    uint8_t levels[768];
    // Converting the 768 DAC components first leaves only a lookup for each pixel: value 5 takes
    // levels 15 to 17.
    for (int i = 0; i < 768; ++i) levels[i] = DacLevelTo8(dac[i]);
    const uint8_t* pixels = GraphicsMemory();
    for (int i = 0; i < 64000; ++i) {
        const uint8_t* c = levels + 3 * pixels[i];
        rgb[3 * i] = c[0];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[2];
    }
}

bool WriteScreenPng(const std::string& path) {
    std::vector<uint8_t> rgb(64000 * 3);
    ScreenToRgb(rgb.data());
    return stbi_write_png(path.c_str(), 320, 200, 3, rgb.data(), 320 * 3) != 0;
}

}  // namespace pc
