#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The page's figures: its size (raw and gzip), and, in headless Chromium, the time to its
# first frame and the menu's CPU share. Needs the web build (make web) and its toolchain.
# Usage: bench/web.sh BUILD
set -u
build=${1:?usage: web.sh BUILD}
here=$(cd "$(dirname "$0")/.." && pwd)
site=$build/web
if [ ! -f "$site/kvra.wasm" ] || [ ! -d "$here/tests/web/node_modules/puppeteer-core" ]; then
    echo "web: skipped, no web build ('make web' builds it)"
    exit 0
fi
raw=0 packed=0
for f in "$site"/*; do
    r=$(stat -c %s "$f") g=$(gzip -9c "$f" | wc -c)
    printf '  %-12s %8d bytes, %8d gzip\n' "$(basename "$f")" "$r" "$g"
    raw=$((raw + r)) packed=$((packed + g))
done
awk -v r="$raw" -v g="$packed" 'BEGIN {
    printf "web page: %.2f MB raw, %.2f MB gzip (target under 1.5 MB gzip)\n", r / 1048576, g / 1048576 }'
KVRA_WEB_SITE=$site KVRA_GAME_DIR=$build/game node "$here/bench/web.mjs"
