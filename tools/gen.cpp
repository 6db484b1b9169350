// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The data generator: writes the 13 data files of the table into the folder given on the
// command line, each at its size, and the game's icons for installing.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "draw.h"
#include "generator.h"
#include "graphics/datafiles.h"
#include "platform/hosts/shared/icon.h"
#include "seeds.h"

// kvra_gen --icons FOLDER SIZE...: the game's icon as FOLDER/kvra-N.png at each size (the
// build's list, which also names the files it installs); --maskable-icons FOLDER SIZE...:
// its maskable form, for the page's app, as FOLDER/kvra-maskable-N.png.
static bool WriteIcons(const std::string& folder, const std::vector<int>& sizes, bool maskable) {
    for (int size : sizes) {
        if (size < 1 || size > 1024) return false;
        const std::vector<uint8_t> rgba = pc::DrawIcon(size, maskable);
        const std::string path =
            folder + (maskable ? "/kvra-maskable-" : "/kvra-") + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) return false;
    }
    return true;
}

Bytes MakeDataFile(int file) {
    switch (file) {
#define KVRA_MAKE_DATA_FILE(id, name, size, maker) \
    case id:                                       \
        return maker;
        KVRA_DATA_FILES(KVRA_MAKE_DATA_FILE)
#undef KVRA_MAKE_DATA_FILE
    }
    std::fprintf(stderr, "kvra_gen: no data file %d\n", file);
    std::exit(1);
}

static void WriteFile(const std::string& folder, const DataFile& file, const Bytes& bytes) {
    const char* name = file.name;
    if (bytes.size() != file.size) {
        std::fprintf(stderr, "kvra_gen: %s is %zu bytes, not %u\n", name, bytes.size(),
                     unsigned(file.size));
        std::exit(1);
    }
    std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f)) {
        std::fprintf(stderr, "kvra_gen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

int main(int argc, char** argv) {
    // kvra_gen --png FOLDER [PICT.N ...]: the pictures (all, or those named) as PNGs
    // through their palettes, for looking at.
    if (argc >= 3 && std::string(argv[1]) == "--png") {
        std::vector<std::string> only(argv + 3, argv + argc);
        if (WritePicturePngs(argv[2], only)) return 0;
        std::fprintf(stderr, "kvra_gen: cannot write the PNGs into %s\n", argv[2]);
        return 1;
    }
    if (argc >= 4 &&
        (std::string(argv[1]) == "--icons" || std::string(argv[1]) == "--maskable-icons")) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        if (WriteIcons(argv[2], sizes, std::string(argv[1]) == "--maskable-icons")) return 0;
        std::fprintf(stderr, "kvra_gen: cannot write the icons into %s\n", argv[2]);
        return 1;
    }
    // kvra_gen --check FOLDER: the figures of the data files in the folder (check.h).
    if (argc == 3 && std::string(argv[1]) == "--check") return CheckDataFiles(argv[2]) ? 0 : 1;
    // kvra_gen --seeds FOLDER: the fuzz targets' seed inputs.
    if (argc == 3 && std::string(argv[1]) == "--seeds") {
        if (WriteSeedCorpora(argv[2])) return 0;
        std::fprintf(stderr, "kvra_gen: cannot write the seeds into %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvra_gen GAME-FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    for (int id = 0; id < kDataFileCount; ++id) WriteFile(folder, kDataFiles[id], MakeDataFile(id));
    return 0;
}
