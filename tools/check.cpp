// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The generator's check: the files read back, their sizes, and the pictures' and songs'
// figures (check_pictures.cpp, check_songs.cpp), each a line of the report (figure.cpp).
#include "check.h"

#include <cstdio>
#include <fstream>
#include <iterator>

bool CheckDataFiles(const std::string& folder) {
    FolderFiles files;
    Report report;
    std::printf("The data files in %s\n", folder.c_str());
    bool complete = true;
    for (int id = 0; id < kDataFileCount; ++id) {
        std::ifstream in(folder + "/" + kDataFiles[id].name, std::ios::binary);
        files.file[id].assign(std::istreambuf_iterator<char>(in), {});
        const bool exact = in && files.file[id].size() == kDataFiles[id].size;
        complete = complete && exact;
        Figure(report, exact, "%s: %zu bytes (exactly %u)", kDataFiles[id].name,
               files.file[id].size(), unsigned(kDataFiles[id].size));
    }
    // A file of another size is not read as what it should be.
    if (!complete) return false;
    CheckPictures(files, report);
    CheckSongs(files, report);
    std::printf("%s: %d figure%s off the mark\n", report.misses ? "FAILED" : "passed",
                report.misses, report.misses == 1 ? "" : "s");
    return report.misses == 0;
}
