#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The game's thread in the window's steady menu, its song playing, wakes once a host frame:
# the retrace waits end at the host's frame and bring the timer's ticks with them, so it
# does not wake for the 70 retraces and 18.2 ticks of each second on their own. Counted by
# the program itself (KVRA_STATS: its wakes and its clock) over two runs that close the
# window 6 and 12 s after it opened; their difference is 6 s of the menu alone. The bound is
# the host's 60 frames a second and a tenth more. Arguments: the game folder, the build
# folder.
set -u
game=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/window.sh
source "$here/../support/window.sh"
window_own_display "window wakes" "$here/window_wakes.sh" "$@"

top=$(mktemp -d "${TMPDIR:-/tmp}/kvra-wakes-XXXXXX")
trap 'rm -rf "$top"' EXIT
fail() {
    echo "window wakes: $*"
    for f in "$top"/*/err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}
run() {  # $1 the ms after which the window is closed
    local dir=$top/$1
    window_game_dir "$dir" "$game" || fail "cannot make the game folder"
    (cd "$dir" && KVRA_HOST=sdl KVRA_STATS="$dir/stats" KVRA_CLOSE_AFTER_MS="$1" \
        SDL_AUDIODRIVER=dummy timeout 120 "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err") ||
        fail "the run closed after $1 ms ended with $?"
    awk '$1 == "wakes" { w = $2 } $1 == "machine-ms" { m = $2 } END { print w + 0, m + 0 }' \
        "$dir/stats"
}
read -r w1 m1 < <(run 6000)
read -r w2 m2 < <(run 12000)
[ "$w1" -gt 0 ] || fail "the first run counted no wakes"
awk -v w1="$w1" -v m1="$m1" -v w2="$w2" -v m2="$m2" 'BEGIN {
    rate = (w2 - w1) / ((m2 - m1) / 1000)
    printf "window wakes: %.1f wakes a second of the game thread in the steady menu (%d and %d wakes in %.0f and %.0f ms)\n",
        rate, w1, w2, m1, m2
    exit !(m2 - m1 > 4000 && rate <= 66) }' || fail "more than 66 wakes a second, or the runs too alike"
