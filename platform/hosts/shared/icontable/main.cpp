// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Build-time maker of the window's icon: DrawIcon's picture at the window's size as a C++
// table, so that opening the window does not draw it (its 4x4 samples a pixel take a few
// milliseconds, which a player would wait at every start).
//
// Usage: kvra_icontable TABLE.cpp
#include <cstdio>
#include <vector>

#include "platform/hosts/shared/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvra_icontable TABLE.cpp\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<uint8_t> rgba = pc::DrawIcon(pc::kWindowIconSize);
    std::fprintf(
        out,
        "// Made by kvra_icontable from DrawIcon (platform/hosts/shared/icon.cpp); not edited.\n"
        "#include \"platform/hosts/shared/icon.h\"\n\nnamespace pc {\n\n"
        "const uint8_t kWindowIcon[kWindowIconSize * kWindowIconSize * 4] = {");
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n    " : " ", rgba[i]);
    }
    std::fprintf(out, "\n};\n\n}  // namespace pc\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
