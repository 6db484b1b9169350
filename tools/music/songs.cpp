// Placeholder songs until the real ones land: one silent pattern, valid for both players.
#include <cstring>

#include "generator.h"

static const size_t kSongSizes[5] = {0, 92148, 180880, 172688, 89610};

Bytes MakeSong(int number) {
    const size_t size = kSongSizes[number];
    Bytes mod(1084, 0);
    std::memcpy(mod.data(), "PLACEHOLDER", 11);
    size_t left = size - 1084 - 1024;
    for (int s = 0; s < 31; ++s) {
        uint8_t* h = &mod[20 + 30 * s];
        size_t bytes = left > 65534 ? 65534 : left;
        left -= bytes;
        h[22] = uint8_t((bytes / 2) >> 8);
        h[23] = uint8_t((bytes / 2) & 0xFF);
        h[25] = bytes ? 64 : 0;
        h[29] = 1;  // repeat length 1: no loop
    }
    mod[950] = 1;    // song length
    mod[951] = 127;  // restart byte
    std::memcpy(&mod[1080], "M.K.", 4);
    Bytes pattern(1024, 0);
    pattern[2] = 0x0F;  // F7Dh on row 0: tempo 125
    pattern[3] = 0x7D;
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    mod.resize(size, 0);
    return mod;
}
