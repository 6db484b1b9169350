// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/hosts/shared/windowsettings.h"

namespace pc {

// Gives libX11 a place for its parsed compose table: UseComposeCache collects the environment,
// ComposeCacheFolder picks a path from it without touching the disk, and MakeCacheFolder must
// accept that path before it is named to the process.
std::string ComposeCacheFolder(const char* named, const char* xdgCache, const char* home,
                               bool homeCacheExists) {
    if ((named && *named) || homeCacheExists) return "";
    const std::string folder = GameUserFolder(xdgCache, home, ".cache");
    return folder.empty() ? "" : folder + "/compose";
}

bool MakeCacheFolder(const std::string& folder) {
    struct stat made;
    // The folder is made first, so that lstat has something to look at. lstat does not follow a
    // link, so a link to a directory fails S_ISDIR.
    return MakeFolders(folder) && lstat(folder.c_str(), &made) == 0 && S_ISDIR(made.st_mode) &&
           made.st_uid == geteuid();
}

void UseComposeCache() {
    // libX11 keeps no cache for the superuser: no folder for it either.
    if (geteuid() == 0) return;
    const char* home = std::getenv("HOME");
    struct stat info;
    // A null home stops here, before a std::string would be built from it.
    const bool homeCache =
        home && stat((std::string(home) + "/.compose-cache").c_str(), &info) == 0;
    const std::string folder = ComposeCacheFolder(std::getenv("XCOMPOSECACHE"),
                                                  std::getenv("XDG_CACHE_HOME"), home, homeCache);
    if (!folder.empty() && MakeCacheFolder(folder)) setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace pc
