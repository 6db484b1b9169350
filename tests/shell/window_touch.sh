#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Touch in the window under Xvfb: a finger's taps travel SDL's touch events (the test hook
# KVRA_PAD_SCRIPT puts them into SDL's queue at places of the picture): a tap on the menu's
# PELAA starts a game, its lamps are tapped as they light (the lamp keys of KEYS), a tap on
# the wrong lamp loses, the hall of fame is left with a tap; then a real click of the mouse
# (xdotool) on LOPETA quits. The places are found in the data files, and mapped to the
# window through its 4:3 fit. The run is recorded (KVRA_RECORD): the record holds the keys
# the taps stored, and its headless replay gives the same events and the same KVRA.HI.
# Arguments: the game folder, the build folder.
set -u
game=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/window.sh
source "$here/../support/window.sh"
command -v xdotool >/dev/null || { echo "window touch: xdotool is not installed"; exit 1; }
window_own_display "window touch" "$here/window_touch.sh" "$@"

top=$(mktemp -d /tmp/kvra-touch-XXXXXX)
[ -n "${KVRA_KEEP:-}" ] || trap 'rm -rf "$top"' EXIT
dir=$top/run
fail() {
    echo "window touch: $*"
    for f in "$dir/err" "$top/replay/err"; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# The middle "X Y" of the pixels of colours $2 to $2 + $3 - 1 in picture file $1, which is
# run-length coded when $4 is "coded" (a byte of C0h and above: a run of its low six bits).
middle() {
    od -An -v -tu1 "$1" | awk -v first="$2" -v count="$3" -v coded="$4" '
        { for (i = 1; i <= NF; ++i) bytes[n++] = $i }
        END {
            for (at = 0; at < n && p < 64000;) {
                b = bytes[at++]; run = 1
                if (coded == "coded" && b >= 192) { run = b - 192; b = bytes[at++] }
                for (k = 0; k < run; ++k) {
                    if (b >= first && b < first + count) { sx += p % 320; sy += int(p / 320); c++ }
                    ++p
                }
            }
            if (c) printf "%d %d\n", sx / c, sy / c
        }'
}
lamp() { middle "$game/PICT.1" "$1" 1 raw; }
item() { middle "$game/PICT.2" "$1" 4 coded; }
lamps=("$(lamp 1)" "$(lamp 21)" "$(lamp 41)" "$(lamp 61)")
for l in "${lamps[@]}"; do [ -n "$l" ] || fail "a lamp was not found in PICT.1"; done
play=$(item 16) quit=$(item 28)
{ [ -n "$play" ] && [ -n "$quit" ]; } || fail "the menu's items were not found in PICT.2"

lit=("1 63 0 0" "21 0 63 0" "41 0 0 63" "61 63 63 0")
{
    echo 'until-dac 16 0 0 63 30000'
    echo 'wait 300'
    echo "tap $play"
    echo 'until-pixel 65 66 225 5000'
    for i in 0 1 2 3; do echo "on-dac ${lit[$i]} tap ${lamps[$i]}"; done
    echo 'wait 5500'
    echo 'rules-off'
    for i in 0 1 2 3; do echo "on-dac ${lit[$i]} tap ${lamps[$(((i + 1) % 4))]}"; done
    # The name entry (its green shade set): Start accepts it, a tap leaves the table.
    echo 'until-dac 2 0 20 0 30000'
    echo 'rules-off'
    echo 'wait 300'
    echo 'pad Start'
    echo 'until-pixel 53 42 1 5000'
    echo 'wait 300'
    echo 'tap 5 5'
    echo 'wait 60000'
} >"$top/taps"

window_game_dir "$dir" "$game" || fail "cannot make the game folder"
window_zero_hall "$dir/KVRA.HI"
printf 'QWER' >"$dir/KEYS"
cd "$dir" || exit 1
KVRA_HOST=sdl KVRA_PAD_SCRIPT="$top/taps" KVRA_TRACE="$dir/trace" KVRA_RECORD="$dir/run.rec" \
    SDL_AUDIODRIVER=dummy timeout 120 "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err" &
pid=$!
# Back in the menu after the tap in the hall of fame: its Space read, the menu's song again.
for _ in $(seq 600); do
    grep -q ' key 32$' "$dir/trace" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
grep -q ' key 32$' "$dir/trace" || fail "the taps did not play through to the hall of fame"
sleep 1.5
# A click of the mouse on LOPETA, through the window's 4:3 fit of its real size.
window=$(xdotool search --name 'Kalvo Valley Reactor Alert' | head -1)
[ -n "$window" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r qx qy <<<"$quit"
read -r cx cy < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$qx" -v y="$qy" 'BEGIN {
    aw = w; if (int(h * 4 / 3) < aw) aw = int(h * 4 / 3); ah = int(aw * 3 / 4)
    printf "%d %d\n", int((w - aw) / 2) + (x + 0.5) * aw / 320, int((h - ah) / 2) + (y + 0.5) * ah / 200 }')
xdotool mousemove --window "$window" "$cx" "$cy" click 1
wait $pid
status=$?
cd "$top" || exit 1

[ "$status" = 0 ] || fail "exit status $status, expected 0"
grep -q 'Kiitos pelaamisesta' "$dir/out" || fail "the click did not quit the game"
keys=$(grep -E '^[0-9]+ key ' "$dir/trace" | cut -d' ' -f3 | tr '\n' ' ')
# PELAA (Enter), the game's lamp keys, Start for the name (Enter), the table's Space, and
# LOPETA from item 1: two down, one right, Enter.
tail='13 32 0 80 0 80 0 77 13 '
count=$(window_game_keys "$keys" "13 " "$tail" "81 87 69 82") || fail "$count"
score=$(od -An -tu2 -j21 -N2 "$dir/KVRA.HI" | tr -d ' ')
[ "$score" -ge 3 ] || fail "only $score lamps played"
[ "$score" = $((count - 1)) ] || fail "score $score, but $count lamp keys were read"
presses=$(grep -c ' press ' "$dir/trace")
[ "$presses" -ge $((count + 3)) ] || fail "only $presses presses traced"
grep -qE '^key [QWER]$' "$dir/run.rec" || fail "the record does not hold the tapped lamps' keys"

window_replay "$top/replay" "$dir/run.rec" "$game"
[ "$(cat "$top/replay/status")" = 0 ] || fail "the replay: exit status $(cat "$top/replay/status")"
cmp -s "$dir/KVRA.HI" "$top/replay/KVRA.HI" || fail "the replay: another KVRA.HI"
grep -q ' press ' "$top/replay/trace" && fail "the replay pressed the pointing device"
lag=$(window_same_events "$dir/trace" "$top/replay/trace" 250) || fail "the replay: $lag"
echo "window touch: $count lamps tapped through SDL's touch events, the menu, a click;" \
    "the replay the same (${lag##*: })"
