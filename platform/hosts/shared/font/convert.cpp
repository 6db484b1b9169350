// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Build-time converter: the text mode's 8x16 font from a Linux console font file (PSF 1 or
// 2, gzipped as the console fonts are installed, or not) into a C++ table of the 256 code page 437
// glyphs, so that the programs need no font file at run time. Each glyph is found through the
// font's Unicode table by the character code page 437 shows at that code (the table in cp437.h); a
// code the font does not name keeps the glyph at its own position, as a font in code page 437 order
// has it.
//
// Usage: kvra_fontconv FONT.psf[.gz] TABLE.cpp
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/machine/cp437.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "kvra_fontconv: %s\n", why.c_str());
    std::exit(1);
}

uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

struct Font {
    std::size_t glyphs = 0, height = 0, first = 0;  // `first`: offset of glyph 0
    std::map<uint32_t, std::size_t> byCharacter;    // Unicode character -> glyph
};

Font Read(const std::vector<uint8_t>& b) {
    Font font;
    std::size_t table = 0;
    bool utf8 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        font.glyphs = b[2] & 1 ? 512 : 256;
        font.height = b[3];
        font.first = 4;
        table = (b[2] & 2) ? 4 + font.glyphs * font.height : 0;
    } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
        font.first = Le32(b, 8);
        font.glyphs = Le32(b, 16);
        font.height = Le32(b, 24);
        if (Le32(b, 20) != font.height || Le32(b, 28) != 8) Fail("the font is not 8 pixels wide");
        table = (Le32(b, 12) & 1) ? font.first + font.glyphs * font.height : 0;
        utf8 = true;
    } else {
        Fail("not a console font (PSF) file");
    }
    if (font.height != 16) Fail("the font is not 16 pixels high");
    if (font.glyphs < 256 || b.size() < font.first + font.glyphs * font.height) {
        Fail("the font file is cut short");
    }
    // The Unicode table: for each glyph a list of characters, then an end mark (PSF 1:
    // 16-bit values, FFFF ends, FFFE starts sequences; PSF 2: UTF-8, FF ends, FE starts).
    std::size_t glyph = 0, at = table;
    bool sequence = false;
    while (table && at < b.size() && glyph < font.glyphs) {
        uint32_t c;
        if (utf8) {
            if (b[at] == 0xFF || b[at] == 0xFE) {
                sequence = b[at] == 0xFE;
                if (b[at++] == 0xFF) ++glyph, sequence = false;
                continue;
            }
            const std::string_view rest(reinterpret_cast<const char*>(&b[at]), b.size() - at);
            std::size_t used = 0;
            c = pc::NextCodePoint(rest, used);
            at += used;
        } else {
            if (at + 1 >= b.size()) break;
            c = b[at] | b[at + 1] << 8;
            at += 2;
            if (c == 0xFFFF || c == 0xFFFE) {
                sequence = c == 0xFFFE;
                if (c == 0xFFFF) ++glyph, sequence = false;
                continue;
            }
        }
        if (!sequence) font.byCharacter.emplace(c, glyph);
    }
    return font;
}

// The file's bytes, through gzip (which every Debian system has): -f passes a file that is
// not gzipped through as it is.
std::vector<uint8_t> ReadFont(const std::string& path) {
    std::vector<uint8_t> bytes;
    int out[2];
    if (pipe(out) != 0) Fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = "gzip", options = "-dcf", end = "--", file = path;
    char* argv[] = {program.data(), options.data(), end.data(), file.data(), nullptr};
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) Fail("cannot run " + program);
    close(out[1]);
    uint8_t buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("cannot read " + path);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: kvra_fontconv FONT.psf[.gz] TABLE.cpp");
    const std::string name = argv[1];
    const std::vector<uint8_t> bytes = ReadFont(name);
    const Font font = Read(bytes);
    std::size_t glyphs[256];
    int unnamed = 0;
    for (int code = 0; code < 256; ++code) {
        std::size_t pos = 0;
        const auto found = font.byCharacter.find(pc::NextCodePoint(pc::kCp437Glyphs[code], pos));
        glyphs[code] = found != font.byCharacter.end() ? found->second : std::size_t(code);
        unnamed += found == font.byCharacter.end();
    }
    // A font without Unicode names is taken in code page 437 order; one that names most
    // characters but not these is not a code page 437 font.
    if (!font.byCharacter.empty() && unnamed > 8) {
        Fail(name + " lacks " + std::to_string(unnamed) + " characters of code page 437");
    }
    std::FILE* table = std::fopen(argv[2], "w");
    if (!table) Fail(std::string("cannot write ") + argv[2]);
    std::fprintf(table,
                 "// Generated at build time from %s by platform/hosts/shared/font/convert.cpp.\n",
                 name.c_str());
    std::fprintf(table, "#include \"platform/hosts/shared/textmode.h\"\n\nnamespace pc {\n\n");
    std::fprintf(table, "const uint8_t kTextFont[256][16] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(table, "    {");
        for (std::size_t row = 0; row < 16; ++row) {
            std::fprintf(table, "%s0x%02X", row ? ", " : "",
                         bytes[font.first + glyphs[code] * 16 + row]);
        }
        std::fprintf(table, "},\n");
    }
    std::fprintf(table, "};\n\n}  // namespace pc\n");
    if (std::fclose(table) != 0) Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
