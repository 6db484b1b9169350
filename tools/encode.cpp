// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include <cstdio>
#include <cstdlib>

#include "generator.h"
#include "graphics/datafiles.h"
#include "graphics/screen.h"

Bytes EncodePicture(const uint8_t* pixels, int file) {
    const auto [name, size] = kDataFiles[file];
    Bytes out;
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = pixels + y * kScreenWidth;
        int x = 0;
        while (x < kScreenWidth) {
            int run = 1;
            while (x + run < kScreenWidth && run < 63 && row[x + run] == row[x]) ++run;
            // A value of C0h or above can only be stored as a run.
            if (run == 1 && row[x] < 0xC0) {
                out.push_back(row[x]);
            } else {
                out.push_back(uint8_t(0xC0 | run));
                out.push_back(row[x]);
            }
            x += run;
        }
    }
    if (out.size() > size) {
        std::fprintf(stderr, "kvra_gen: %s codes to %zu bytes, over its %u\n", name, out.size(),
                     size);
        std::exit(1);
    }
    out.resize(size, 0);
    return out;
}
