#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs the Debian packages of one job when any is missing: apt-get as root, sudo
# otherwise, and a clear message when neither can. One line says what is installed; apt's
# output goes to a log in the build folder (deps.log for playing, deps-JOB.log for the
# others, so that one job's log does not overwrite another's), shown only when the
# installation fails.
#
# Usage: scripts/deps.sh JOB [LOG-FOLDER]
#   play  what building and playing the game needs
#   test  that and what the tests need (the Debian package's build among them)
#   deb   what building and playing need and what making the Debian package needs
#   web   the tests' packages and the browser build's toolchain, with its tests' driver
# Each list has one package a line, so that a package is added with a one-line change.
set -eu

play_packages=(
    make
    g++
    cmake
    pkg-config
    libsdl2-dev
    libxmp-dev
    libstb-dev
    libx11-dev
    libxext-dev
    console-data
)
test_packages=(
    libgtest-dev
    clang-format
    openmpt123
    sox
    tmux
    xvfb
    xauth
    xdotool
    # xwininfo: the launcher's window test finds the windows by their titles.
    x11-utils
    imagemagick
    openbox
    appstream
    desktop-file-utils
    # The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
    clang-14
    libclang-rt-14-dev
    # make lint: the shell scripts' and the JavaScript's checkers.
    shellcheck
    eslint
    # The package's checks: lintian on the .deb and the .dsc, reuse on the licence lines,
    # groff and mandoc on the man pages, and man-db's lexgrog for their whatis lines.
    lintian
    reuse
    groff
    mandoc
    man-db
)
# The Debian package's build (the test job takes these too, for the package's test).
deb_packages=(
    build-essential
    debhelper
    dpkg-dev
)
# The browser build: emscripten, dpkg-dev for the module library's source package, pngquant
# for the page's icons in fewer colours, zopfli and brotli for the page's files compressed
# for its server (zopfli's gzip is a twentieth smaller than gzip's own), and Chromium for
# the tests.
web_packages=(
    emscripten
    dpkg-dev
    pngquant
    zopfli
    brotli
    chromium
)

job=${1:?usage: deps.sh play|test|deb|web [LOG-FOLDER]}
logdir=${2:-build}
case $job in
    play) packages=("${play_packages[@]}") what="playing" ;;
    test) packages=("${play_packages[@]}" "${test_packages[@]}" "${deb_packages[@]}") what="the tests" ;;
    deb) packages=("${play_packages[@]}" "${deb_packages[@]}") what="the Debian package" ;;
    web)
        packages=("${play_packages[@]}" "${test_packages[@]}" "${deb_packages[@]}" "${web_packages[@]}")
        what="the tests and the browser build" ;;
    *) echo "deps.sh: no package list for '$job' (play, test, deb or web)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
# npm comes with the machine's node when that is not Debian's own.
[ "$job" = web ] && ! command -v npm >/dev/null && missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "These Debian packages are missing for $what: ${missing[*]}" >&2
        echo "Install them as root (apt-get install --no-install-recommends ${missing[*]})" \
            "and run this again." >&2
        exit 1
    fi
    mkdir -p "$logdir"
    log=$logdir/deps.log
    [ "$job" = play ] || log=$logdir/deps-$job.log
    echo "Installing the packages for $what: ${missing[*]} (log: $log)"
    export DEBIAN_FRONTEND=noninteractive
    if ! { "${as_root[@]}" apt-get update &&
           "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        echo "Installing the packages failed; the end of $log:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
fi
[ "$job" = web ] || exit 0

# The browser tests' driver, at the version its lock file pins.
here=$(cd "$(dirname "$0")/.." && pwd)
tests=$here/tests/web
if [ ! -f "$tests/node_modules/.package-lock.json" ] ||
    [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    echo "Installing the browser tests' driver (puppeteer-core, from the npm registry)"
    (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
fi
