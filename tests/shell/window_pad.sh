#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Game pads in the window under Xvfb, through SDL's virtual game controller (the test hook
# KVRA_PAD_SCRIPT): the pad moves the menu with the d-pad and the stick, starts a game with
# Start, plays its first lamps with the coloured buttons (the lamp keys of KEYS), is
# unplugged and plugged in again mid-game, loses on a wrong button, spells a name, leaves
# the hall of fame with Back and quits. The run is recorded (KVRA_RECORD), and its headless
# replay must give the same events and the same KVRA.HI. A second run is ended from outside
# by SIGTERM while the name is spelled: the entry is kept with the name so far, and the
# replay of its record ends the same way.
# Arguments: the game folder, the build folder.
set -u
game=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/window.sh
source "$here/../support/window.sh"
# The whole test in one X server of its own.
window_own_display "window pad" "$here/window_pad.sh" "$@"

top=$(mktemp -d /tmp/kvra-pad-XXXXXX)
# KVRA_KEEP=1 keeps the runs' folders for a look.
[ -n "${KVRA_KEEP:-}" ] || trap 'rm -rf "$top"' EXIT
fail() {
    echo "window pad: $*"
    for f in "$top"/*/err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# The menu highlights an item by (0, 0, 63) in its group's first entry: item 1 at 16,
# item 3 (below it) at 24, item 5 at 20, item 6 (right of 5) at 28. The name entry sets
# entry 2 to (0, 20, 0). Lamps light at entries 1, 21, 41, 61.
play_and_lose='until-pixel 65 66 225 5000
on-dac 1 63 0 0 pad B
on-dac 21 0 63 0 pad A
on-dac 41 0 0 63 pad X
on-dac 61 63 63 0 pad Y
wait 5500
unplug
plug
wait 800
rules-off
on-dac 1 63 0 0 pad A
on-dac 21 0 63 0 pad X
on-dac 41 0 0 63 pad Y
on-dac 61 63 63 0 pad B
until-dac 2 0 20 0 30000
rules-off
wait 300'

{
    echo 'until-dac 16 0 0 63 30000'
    echo 'wait 300'
    echo 'pad Down'
    echo 'until-dac 24 0 0 63 2000'
    echo 'pad StickUp'
    echo 'until-dac 16 0 0 63 2000'
    echo 'pad Start'
    echo "$play_and_lose"
    printf 'pad %s\n' Up Up Right Up Start
    echo 'until-pixel 53 42 1 5000'
    echo 'wait 300'
    echo 'pad Back'
    echo 'until-dac 16 0 0 63 5000'
    echo 'wait 300'
    echo 'pad Down'
    echo 'until-dac 24 0 0 63 2000'
    echo 'pad StickDown'
    echo 'until-dac 20 0 0 63 2000'
    echo 'pad Right'
    echo 'until-dac 28 0 0 63 2000'
    echo 'pad Start'
} >"$top/pad1"
{
    echo 'until-dac 16 0 0 63 30000'
    echo 'wait 300'
    echo 'pad Start'
    echo "$play_and_lose"
    printf 'pad %s\n' Down Down Down
    echo 'wait 60000'
} >"$top/pad2"

# A recorded window run in the new folder $1 with the pad script $2; with $3, SIGTERM is
# sent from outside once the trace has a line that ends so.
pad_run() {
    local dir=$1 script=$2 after=${3:-} pid
    window_game_dir "$dir" "$game" || fail "cannot make the game folder"
    window_zero_hall "$dir/KVRA.HI"
    (
        cd "$dir" || exit 1
        KVRA_HOST=sdl KVRA_PAD_SCRIPT="$script" KVRA_TRACE="$dir/trace" KVRA_RECORD="$dir/run.rec" \
            SDL_AUDIODRIVER=dummy timeout 120 "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err" &
        pid=$!
        if [ -n "$after" ]; then
            for _ in $(seq 600); do
                grep -q "$after" "$dir/trace" 2>/dev/null && break
                kill -0 $pid 2>/dev/null || break
                sleep 0.1
            done
            sleep 0.3
            kill -TERM $pid 2>/dev/null
        fi
        wait $pid
        echo $? >"$dir/status"
    )
}

pad_run "$top/a" "$top/pad1"
pad_run "$top/b" "$top/pad2" ' key 88$'

# ---- Run 1: played through to the end by the pad
a=$top/a
[ "$(cat "$a/status")" = 0 ] || fail "run 1: exit status $(cat "$a/status"), expected 0"
[ "$(grep -c ' pad plugged$' "$a/trace")" = 2 ] || fail "run 1: the pad was not plugged in twice"
grep -q ' pad unplugged$' "$a/trace" || fail "run 1: the pad was not unplugged"
keys=$(grep -E '^[0-9]+ key ' "$a/trace" | cut -d' ' -f3 | tr '\n' ' ')
# The menu: down (0 80), the stick up (0 72), Start (13). Then the game's lamp keys, and
# the spelled name: A, Backspace B, A, Enter; Back (27); down, the stick down, right, Start.
menu='0 80 0 72 13 '
tail='65 8 66 65 13 27 0 80 0 80 0 77 13 '
lamps=$(window_game_keys "$keys" "$menu" "$tail" "65 83 68 70") || fail "run 1: $lamps"
score=$(od -An -tu2 -j21 -N2 "$a/KVRA.HI" | tr -d ' ')
name=$(head -c 3 "$a/KVRA.HI" | tail -c 2)
[ "$name" = BA ] || fail "run 1: place 1 holds '$name', expected the spelled BA"
[ "$score" -ge 3 ] || fail "run 1: only $score lamps played"
# Every lamp key but the last was right.
[ "$score" = $((lamps - 1)) ] || fail "run 1: score $score, but $lamps lamp keys were read"
grep -q 'Kiitos pelaamisesta' "$a/out" || fail "run 1: the pad did not quit the game"
window_replay "$top/ra" "$a/run.rec" "$game"
[ "$(cat "$top/ra/status")" = 0 ] || fail "run 1's replay: exit status $(cat "$top/ra/status")"
cmp -s "$a/KVRA.HI" "$top/ra/KVRA.HI" || fail "run 1's replay: another KVRA.HI"
lag=$(window_same_events "$a/trace" "$top/ra/trace" 250) || fail "run 1's replay: $lag"

# ---- Run 2: SIGTERM from outside while the name is spelled (Z, Y, X: down from nothing)
b=$top/b
[ "$(cat "$b/status")" = 143 ] || fail "run 2: exit status $(cat "$b/status"), expected 143"
[ "$(head -c 2 "$b/KVRA.HI" | od -An -tx1 | tr -d ' ')" = 0158 ] ||
    fail "run 2: place 1 does not hold the spelled X"
tail -1 "$b/run.rec" | grep -qx 'signal TERM' || fail "run 2: the record does not end with the signal"
window_replay "$top/rb" "$b/run.rec" "$game"
[ "$(cat "$top/rb/status")" = 143 ] || fail "run 2's replay: exit status $(cat "$top/rb/status")"
cmp -s "$b/KVRA.HI" "$top/rb/KVRA.HI" || fail "run 2's replay: another KVRA.HI"
lag2=$(window_same_events "$b/trace" "$top/rb/trace" 250) || fail "run 2's replay: $lag2"
echo "window pad: $lamps lamps by buttons, menu, hot-plug, name, Back; SIGTERM kept the entry;" \
    "the replays the same (run 1: ${lag##*: }, run 2: ${lag2##*: })"
