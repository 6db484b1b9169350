#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Headless speed in the main menu (its fire draws one frame a retrace wait): virtual time
# over wall time for one minute of the menu, from two runs that differ only by that minute
# (so start-up and the intro drop out), the median of five such pairs. Also the headless
# run's peak memory. Target: at least 200 times real time.
# Argument: the build folder. Figures come from KVRA_STATS.
set -u
build=$1
game=$build/game
dir=$(mktemp -d /tmp/kvra-bench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
# The data files the build made (PICT.*, SND.*, SONG.*).
cp "$game"/PICT.* "$game"/SND.* "$game"/SONG.* "$dir/" || { echo "platform bench: no data files in $game"; exit 1; }
printf '\x04\x00\x01\x00\xff\xff\xff\xff\xff\xff\x44\xac\x00\x00' > "$dir/SOUNDS.CFG"
cd "$dir" || exit 1

stat() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
quit='key Down
key Down
key Right
key Enter'

menu() {  # $1: ms of menu; writes stats to $2
    printf 'until-dac 16 0 0 63 30000\nwait 200\nwait %s\n%s\n' "$1" "$quit" > script
    KVRA_HOST=headless KVRA_KEYS=script KVRA_STATS="$2" "$game/kvra" >/dev/null 2>err ||
        { echo "platform bench: the headless run failed"; cat err; exit 1; }
}
minutes=()
for _ in 1 2 3 4 5; do
    menu 0 without && menu 60000 with
    minutes+=("$(awk -v a="$(stat wall-ms without)" -v b="$(stat wall-ms with)" \
        'BEGIN { d = b - a; if (d <= 0) d = 0.001; print d }')")
done
printf '%s\n' "${minutes[@]}" | sort -g | awk -v rss="$(stat max-rss-kb with)" '{ v[NR] = $1 } END {
    printf "headless: one minute of the menu in %.1f ms of wall time (median of five; %.1f to %.1f): %.0f times real time (target >= 200); peak RSS %.1f MB\n",
        v[3], v[1], v[5], 60000 / v[3], rss / 1024 }'
