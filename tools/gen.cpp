// The data generator: writes the 13 data files into the folder given on the command line.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw.h"
#include "generator.h"
#include "platform/icon.h"

// The desktop's usual icon sizes (the hicolor theme's folders).
static const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// kvra_gen --icons FOLDER: the game's icon as FOLDER/kvra-N.png at each size.
static bool WriteIcons(const std::string& folder) {
    for (int size : kIconSizes) {
        const std::vector<uint8_t> rgba = pc::DrawIcon(size);
        const std::string path = folder + "/kvra-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4)) return false;
    }
    return true;
}

static void WriteFile(const std::string& folder, const char* name, const Bytes& bytes,
                      size_t size) {
    if (bytes.size() != size) {
        std::fprintf(stderr, "kvra_gen: %s is %zu bytes, not %zu\n", name, bytes.size(), size);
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
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        if (WriteIcons(argv[2])) return 0;
        std::fprintf(stderr, "kvra_gen: cannot write the icons into %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvra_gen GAME-FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    WriteFile(folder, "PICT.1", MakeBoardPicture(), 64000);
    WriteFile(folder, "PICT.2", MakeMenuPicture(), 7029);
    WriteFile(folder, "PICT.3", MakeCreditsPicture(), 9924);
    WriteFile(folder, "PICT.5", MakeIntroPicture(), 7747);
    WriteFile(folder, "PICT.6", MakeEndPicture(), 27989);
    WriteFile(folder, "PICT.7", MakeStoryPicture(), 7925);
    WriteFile(folder, "PICT.8", MakeSecondStoryPicture(), 4256);
    WriteFile(folder, "SND.1", MakeBeepSample(), 770);
    WriteFile(folder, "SND.2", MakeIntroSample(), 13318);
    WriteFile(folder, "SONG.1", MakeSong(1), 92148);
    WriteFile(folder, "SONG.2", MakeSong(2), 180880);
    WriteFile(folder, "SONG.3", MakeSong(3), 172688);
    WriteFile(folder, "SONG.4", MakeSong(4), 89610);
    return 0;
}
