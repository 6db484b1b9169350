#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the Debian source and binary packages with dpkg-buildpackage (unsigned), from a copy
# of the source tree in a folder of their own, so that the tree itself stays as it is:
# BUILD/kvra-VERSION/ holds the copy, BUILD the .dsc and .tar.xz, the .debs, the .buildinfo
# and the .changes. dpkg-buildpackage's output is kept in BUILD/dpkg-buildpackage.log.
#
# Usage: scripts/deb.sh BUILD [JOBS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: deb.sh BUILD [JOBS]}
jobs=${2:-$(nproc)}
mkdir -p "$build"
build=$(cd "$build" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
source=$build/kvra-$version
log=$build/dpkg-buildpackage.log
rm -rf "$source" "$build"/kvra_* "$build"/kvra-dbgsym_*
mkdir -p "$source"

# The source tree's files: those git knows (kept or new, not ignored) in a checkout, else
# everything but the build folders.
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
        done | tar --null -T - -cf -) | tar -C "$source" -xf -
else
    (cd "$here" && tar --exclude=./build --exclude='./build-*' --exclude=node_modules -cf - .) |
        tar -C "$source" -xf -
fi
# The same modes whatever the checkout's umask was, so that the source package is the same.
chmod -R u+rwX,go=rX "$source"

echo "Building the Debian package kvra $version (log: $log)"
if ! (cd "$source" &&
    DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc) \
    >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "Making the package failed; the log is $log" >&2
    exit 1
fi
for deb in "$build"/kvra_*.deb; do echo "Made $deb"; done
