# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# shellcheck shell=bash
# Sourced by the shell checks: the project's C++ and JavaScript sources found in the file
# tree itself (no git needed, so an unpacked tarball is checked the same way), the build
# folders and installed node modules left out, paths relative to the top of the tree, in the
# array `sources`; and its shell scripts (named *.sh, or starting with a shell's #! line) in
# `shell_scripts`. Finding no sources fails the check that sources it.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
tree_files() {
    find . \( -path ./.git -o -path ./build -o -path './build-*' -o -name node_modules \) -prune \
        -o -type f "$@" -print | sed 's|^\./||' | sort
}
mapfile -t sources < <(tree_files \( -name '*.cpp' -o -name '*.h' -o -name '*.js' -o -name '*.mjs' \))
if [ ${#sources[@]} -eq 0 ]; then
    echo "no source files found in $PWD"
    exit 1
fi
# shellcheck disable=SC2034  # for the scripts that source this
mapfile -t shell_scripts < <(tree_files ! -name '*.cpp' ! -name '*.h' ! -name '*.*js' ! -name '*.png' |
    xargs -d '\n' awk 'FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba|da)?sh( |$)/ { print FILENAME } { nextfile }')
