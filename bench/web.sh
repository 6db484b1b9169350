#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The page's figures: its size, as the build writes it and as the page's server sends it
# (each file's brotli or gzip form beside it, or the file itself where the build made none:
# what a first visit transfers, the service worker fetching every file), and, in headless
# Chromium, the time to its first frame and the menu's CPU beside the floor page's
# (bench/web.mjs). Needs the web build (make web) and its toolchain.
# Usage: bench/web.sh BUILD
set -u
build=${1:?usage: web.sh BUILD}
here=$(cd "$(dirname "$0")/.." && pwd)
site=$build/web
if [ ! -f "$site/kvra.wasm" ] || [ ! -d "$here/tests/web/node_modules/puppeteer-core" ]; then
    echo "web: skipped, no web build ('make web' builds it)"
    exit 0
fi
raw=0 gz=0 br=0
printf '  %-22s %9s %9s %9s\n' file bytes gzip brotli
for f in "$site"/*; do
    case $f in *.gz | *.br) continue ;; esac
    r=$(stat -c %s "$f") g=$r b=$r
    [ -f "$f.gz" ] && g=$(stat -c %s "$f.gz")
    [ -f "$f.br" ] && b=$(stat -c %s "$f.br")
    [ -f "$f.br" ] || b=$g
    printf '  %-22s %9d %9d %9d\n' "$(basename "$f")" "$r" "$g" "$b"
    raw=$((raw + r)) gz=$((gz + g)) br=$((br + b))
done
awk -v r="$raw" -v g="$gz" -v b="$br" 'BEGIN {
    printf "web page: %.3f MB as built; its transfer %.3f MB with brotli, %.3f MB with gzip " \
        "(MB of 10^6 bytes; target under 0.8 MB)\n", r / 1e6, b / 1e6, g / 1e6 }'
KVRA_WEB_SITE=$site KVRA_GAME_DIR=$build/game node "$here/bench/web.mjs"
