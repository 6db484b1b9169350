// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The port's version and licence: --version shows them, and CMake's project version is read
// from here. The Debian package's changelog and the metainfo's newest release name the same
// version (the package's test compares them).
//
// Owns: the version number and the licence lines. Used by: platform/hosts/shared/options.cpp,
// CMakeLists.txt.
#pragma once

#define KVRA_VERSION "1.0.0"

// The lines under the version, in the form GNU programs give them.
#define KVRA_LICENCE_LINES                                                 \
    "Copyright (C) 2026-2027 The Kalvo Valley Reactor Alert developers\n"  \
    "License GPL-2.0-or-later: GNU GPL version 2 or later\n"               \
    "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"          \
    "This is free software: you are free to change and redistribute it.\n" \
    "There is NO WARRANTY, to the extent permitted by law.\n"
