// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The input method's compose table, cached. When SDL opens the X input method at start-up,
// libX11 reads the locale's compose table, half a megabyte of text for the UTF-8 locales:
// about 10 ms of every start. It keeps the parsed table only in a cache folder that exists
// (XCOMPOSECACHE's, or ~/.compose-cache, which nothing makes), and never for the superuser.
// The game names a folder of its own in the user's cache, unless the user has one; the
// table is then parsed at the first start only (libX11 checks the cache against the table's
// file and its own version).
//
// Owns: the folder $XDG_CACHE_HOME/kvra/compose (or ~/.cache/kvra/compose). Used by: the sdl
// host, before SDL starts.
#pragma once

#include <string>

namespace pc {

// The folder to name, from XCOMPOSECACHE, XDG_CACHE_HOME and HOME (null when unset) and
// whether ~/.compose-cache exists; empty when the user's own cache stands or there is no
// home to keep one in.
std::string ComposeCacheFolder(const char* named, const char* xdgCache, const char* home,
                               bool homeCacheExists);

// Makes the folder (and its parents); true when it is then a folder of this user's. A folder
// that cannot be made is not used, nor a link in its place or another user's folder, which
// libX11 would write its cache into.
bool MakeCacheFolder(const std::string& folder);

// Makes that folder and names it in XCOMPOSECACHE for this process.
void UseComposeCache();

}  // namespace pc
