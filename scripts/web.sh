#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The game and its setup program for the browser: builds BUILD/web (the page, the two
# programs, the data files) from the same sources with emscripten, over the module library
# built for the web, with the data files, the text mode's font table and the app's icons of
# the native build.
# Usage: scripts/web.sh BUILD [JOBS]   (the native build in BUILD must be there)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: web.sh BUILD [JOBS]}" && pwd)
jobs=${2:-2}
for tool in emcc emcmake; do
    command -v "$tool" >/dev/null || {
        echo "web: $tool is missing; 'bash scripts/deps.sh web' installs the web toolchain" >&2
        exit 1
    }
done
{ [ -f "$build/game/PICT.1" ] && [ -f "$build/platform/textfont.cpp" ] &&
    [ -f "$build/icons/kvra-maskable-512.png" ]; } ||
    { echo "web: build the game first (make build)" >&2; exit 1; }

# Debian's emcc runs under the system's python and finds its JavaScript tools through
# Debian's node modules, whichever python and node come first on the PATH.
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
export NODE_PATH=/usr/share/nodejs

JOBS=$jobs bash "$here/scripts/web-xmp.sh" "$build/xmp-web"
# A build folder made from another source folder (the page's sources have moved) is made anew.
cache=$build/web-build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$here/platform/hosts/web" "$cache"; then
    rm -rf "$build/web-build"
fi
emcmake cmake -S "$here/platform/hosts/web" -B "$build/web-build" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DKVRA_XMP_PREFIX="$build/xmp-web/prefix" -DKVRA_DATA_DIR="$build/game" \
    -DKVRA_TEXT_FONT_TABLE="$build/platform/textfont.cpp" -DKVRA_ICON_DIR="$build/icons" \
    -DKVRA_SITE_DIR="$build/web" ${CI:+-DKVRA_WERROR=ON} >"$build/web-configure.log" 2>&1 || {
    echo "web: the browser build cannot be configured; see $build/web-configure.log" >&2
    exit 1
}
cmake --build "$build/web-build" -j "$jobs"
