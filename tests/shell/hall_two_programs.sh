#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Two games in one game folder (the installed game started twice) lose no hall of fame entry.
# The first, in a window (under Xvfb) played by a virtual pad, loses a game and
# spells a name; while it waits there with the table it read at its start, a second game
# (headless) starts in the same folder, loses a game, enters its name and saves the table.
# Then the first is ended from outside (SIGTERM) while the name is spelled, which keeps its
# entry. Both names must be in the table, and the nobodies below them.
# Arguments: the game folder, the build folder.
set -u
game=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/window.sh"
window_own_display "hall two programs" "$0" "$@"

top=$(mktemp -d "${TMPDIR:-/tmp}/kvra-two-XXXXXX")
# KVRA_KEEP=1 keeps the folder for a look.
[ -n "${KVRA_KEEP:-}" ] || trap 'kill "$first" 2>/dev/null; rm -rf "$top"' EXIT
first=
fail() {
    echo "hall two programs: $*"
    for f in "$top"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

dir=$top/game
window_game_dir "$dir" "$game" || fail "cannot make the game folder"
window_zero_hall "$dir/KVRA.HI"

# A game from the menu: its first lamps played right by the four inputs $2 .. $5 of kind $1
# (red, green, blue, yellow), for $6 ms after the countdown's 9, then a wrong one, into the
# name entry.
lose_a_game() {
    local kind=$1 red=$2 green=$3 blue=$4 yellow=$5 ms=$6
    printf '%s\n' 'until-pixel 65 66 225 5000' "on-dac 1 63 0 0 $kind $red" \
        "on-dac 21 0 63 0 $kind $green" "on-dac 41 0 0 63 $kind $blue" \
        "on-dac 61 63 63 0 $kind $yellow" "wait $ms" rules-off "on-dac 1 63 0 0 $kind $green" \
        "on-dac 21 0 63 0 $kind $blue" "on-dac 41 0 0 63 $kind $yellow" \
        "on-dac 61 63 63 0 $kind $red" 'until-dac 2 0 20 0 30000' rules-off 'wait 300'
}
# The first game, by the pad: in the name entry it spells X (down from nothing: Z, Y, X)
# and waits.
{
    printf '%s\n' 'until-dac 16 0 0 63 30000' 'wait 300' 'pad Start'
    lose_a_game pad B A X Y 5000
    printf '%s\n' 'pad Down' 'pad Down' 'pad Down' 'wait 100000'
} >"$top/pad"
# The second game, by keys: the name KVRA, the table, and quitting.
{
    printf '%s\n' 'until-dac 16 0 0 63 30000' 'wait 200' 'key Enter'
    lose_a_game key a s d f 6000
    printf '%s\n' 'type KVRA' 'key Enter' 'until-pixel 53 42 1 5000' 'wait 500' 'key Space' \
        'until-dac 16 0 0 63 60000' 'wait 300' 'key Down' 'key Down' 'key Right' 'key Enter'
} >"$top/keys"

cd "$dir" || fail "no game folder"
KVRA_HOST=sdl SDL_AUDIODRIVER=dummy KVRA_PAD_SCRIPT="$top/pad" \
    KVRA_TRACE="$top/first.trace" timeout 120 "$game/kvra" </dev/null >"$top/first.out" \
    2>"$top/first.err" &
first=$!
# The first game has spelled its X.
for _ in $(seq 600); do
    grep -q ' key 88$' "$top/first.trace" 2>/dev/null && break
    kill -0 "$first" 2>/dev/null || fail "the first game ended before its name entry"
    sleep 0.1
done
grep -q ' key 88$' "$top/first.trace" || fail "the first game did not reach its name entry"

KVRA_HOST=headless KVRA_KEYS="$top/keys" KVRA_TRACE="$top/second.trace" timeout 120 \
    "$game/kvra" </dev/null >"$top/second.out" 2>"$top/second.err"
status=$?
[ "$status" = 0 ] || fail "the second game's exit status $status, expected 0"

kill -TERM "$first"
wait "$first"
status=$?
first=
[ "$status" = 143 ] || fail "the first game's exit status $status, expected 143"

# The table: each place's name and score.
table=
for place in 0 1 2 3 4 5 6 7 8 9; do
    at=$((25 * place))
    length=$(od -An -tu1 -j "$at" -N1 "$dir/KVRA.HI" | tr -d ' ')
    name=$(dd if="$dir/KVRA.HI" bs=1 skip=$((at + 1)) count="$length" 2>/dev/null)
    score=$(od -An -tu2 -j $((at + 21)) -N2 "$dir/KVRA.HI" | tr -d ' ')
    table="$table$name:$score "
done
[ "$(stat -c %s "$dir/KVRA.HI")" = 250 ] || fail "KVRA.HI is not 250 bytes"
case "$table" in *"KVRA:"*) ;; *) fail "the second game's entry is lost: $table" ;; esac
case "$table" in *"X:"*) ;; *) fail "the first game's entry is lost: $table" ;; esac
# Below the two entries, the nobodies A to H in their order.
# $table is split into its words on purpose: one entry a line.
# shellcheck disable=SC2086
rest=$(printf '%s\n' $table | grep -v -e '^KVRA:' -e '^X:' | cut -d: -f1 | tr -d '\n')
[ "$rest" = ABCDEFGH ] || fail "the other places are not the nobodies A to H: $table"
echo "hall two programs: both entries kept: $table"
