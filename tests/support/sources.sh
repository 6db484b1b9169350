# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Sourced by the shell checks: the project's C++ and JavaScript sources found in the file
# tree itself (no git needed, so an unpacked tarball is checked the same way), the build
# folders and installed node modules left out, paths relative to the top of the tree, in the
# array `sources`. Finding none fails the check that sources it.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
mapfile -t sources < <(find . \( -path ./.git -o -path ./build -o -path './build-*' \
    -o -name node_modules \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' \
    -o -name '*.mjs' \) -print | sed 's|^\./||' | sort)
if [ ${#sources[@]} -eq 0 ]; then
    echo "no source files found in $PWD"
    exit 1
fi
