#include "platform/sdl/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/windowsettings.h"

namespace pc {

std::string ComposeCacheFolder(const char* named, const char* xdgCache, const char* home,
                               bool homeCacheExists) {
    if ((named && *named) || homeCacheExists) return "";
    // The XDG rule: a relative XDG_CACHE_HOME is ignored.
    if (xdgCache && xdgCache[0] == '/') return std::string(xdgCache) + "/kvra/compose";
    if (home && home[0] == '/') return std::string(home) + "/.cache/kvra/compose";
    return "";
}

void UseComposeCache() {
    // libX11 keeps no cache for the superuser: no folder for it either.
    if (geteuid() == 0) return;
    const char* home = std::getenv("HOME");
    struct stat info;
    const bool homeCache =
        home && stat((std::string(home) + "/.compose-cache").c_str(), &info) == 0;
    const std::string folder = ComposeCacheFolder(std::getenv("XCOMPOSECACHE"),
                                                  std::getenv("XDG_CACHE_HOME"), home, homeCache);
    // A folder that cannot be made is simply not used.
    if (!folder.empty() && MakeFolders(folder)) setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace pc
