#!/usr/bin/env bash
# Installs the Debian packages the project needs when any is missing: apt-get as root,
# sudo otherwise, and a clear message when neither can.
# Usage: scripts/deps.sh [web]   (web: also the browser build's toolchain and its tests')
set -eu
# clang-14 and libclang-rt-14-dev (its libFuzzer and sanitizer runtimes) build the fuzz targets.
packages=(g++ cmake make pkg-config libsdl2-dev libxmp-dev libgtest-dev openmpt123 xvfb xauth
          libstb-dev sox tmux clang-format clang-14 libclang-rt-14-dev libx11-dev xdotool
          imagemagick openbox)
# The browser build: emscripten, dpkg-source for the module library's source package, and
# Chromium for the tests (without its desktop extras).
web_packages=(emscripten dpkg-dev chromium)
profile=${1:-}
missing() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || echo "$p"
    done
}
install() {  # apt-get options, then packages
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
    else
        [ "${1:-}" = --no-install-recommends ] && shift
        echo "These Debian packages are missing: $*" >&2
        echo "Install them as root (apt-get install $*) and run make again." >&2
        exit 1
    fi
}
mapfile -t base < <(missing "${packages[@]}")
if [ ${#base[@]} -gt 0 ]; then
    echo "Installing the packages the game needs: ${base[*]}"
    install "${base[@]}"
fi
[ "$profile" = web ] || exit 0

mapfile -t web < <(missing "${web_packages[@]}")
# npm comes with the machine's node when that is not Debian's own.
command -v npm >/dev/null || web+=(npm)
if [ ${#web[@]} -gt 0 ]; then
    echo "Installing the browser build's packages: ${web[*]}"
    install --no-install-recommends "${web[@]}"
fi
# The browser tests' driver, at the version its lock file pins.
here=$(cd "$(dirname "$0")/.." && pwd)
tests=$here/tests/web
if [ ! -f "$tests/node_modules/.package-lock.json" ] ||
    [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    echo "Installing the browser tests' driver (puppeteer-core, from the npm registry)"
    (cd "$tests" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
fi
