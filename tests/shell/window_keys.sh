#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The window under Xvfb with keys sent from outside by xdotool, as a player types them: the
# key setup takes four new letters, F12 saves two numbered screenshots in the game folder's
# screenshots folder and says their names, and the menu quits. The run is recorded
# (KVRA_RECORD): its headless replay must give the same events and the same KEYS.
# Arguments: the game folder, the build folder.
set -u
game=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/window.sh
source "$here/../support/window.sh"
command -v xdotool >/dev/null || { echo "window keys: xdotool is not installed"; exit 1; }
window_own_display "window keys" "$here/window_keys.sh" "$@"

top=$(mktemp -d /tmp/kvra-keys-XXXXXX)
trap 'rm -rf "$top"' EXIT
dir=$top/run
fail() {
    echo "window keys: $*"
    for f in "$dir/err" "$top/replay/err"; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}
# Waits up to 30 s for a trace line that ends with $1.
await() {
    for _ in $(seq 300); do
        grep -q "$1\$" "$dir/trace" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

window_game_dir "$dir" "$game" || fail "cannot make the game folder"
printf 'ASDF' >"$dir/KEYS"
cd "$dir" || exit 1
KVRA_HOST=sdl KVRA_TRACE="$dir/trace" KVRA_RECORD="$dir/run.rec" SDL_AUDIODRIVER=dummy \
    timeout 120 "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err" &
pid=$!
# The menu's song starts when the menu takes keys.
await ' module-start SONG.1' || fail "the menu did not come"
window=$(xdotool search --sync --name 'Kalvo Valley Reactor Alert' | head -1)
xdotool windowfocus --sync "$window"
sleep 0.3
# Down and right to the key setup; each letter after the cursor has come to its colour.
xdotool key --delay 150 Down Right Return
await ' key 13' || fail "the key setup was not opened"
sleep 0.4
for letter in q w e r; do
    xdotool key "$letter"
    sleep 0.25
done
xdotool key Return
await ' rename .* KEYS' || fail "KEYS was not written"
sleep 0.5
xdotool key F12
await ' shot screenshots/kvra0001.png' || fail "no first screenshot"
xdotool key F12
await ' shot screenshots/kvra0002.png' || fail "no second screenshot"
# Up and left to item 1, down, down and right to item 6, which quits.
xdotool key --delay 150 Up Left Down Down Right Return
wait "$pid"
status=$?
cd "$top" || exit 1

[ "$status" = 0 ] || fail "exit status $status, expected 0"
[ "$(cat "$dir/KEYS")" = QWER ] || fail "KEYS holds $(cat "$dir/KEYS"), expected QWER"
for n in 1 2; do
    shot=$dir/screenshots/kvra000$n.png
    [ -f "$shot" ] || fail "no $shot"
    # The PNG's header: its width and height, 320 x 200.
    [ "$(od -An -tx1 -j16 -N8 "$shot" | tr -d ' ')" = 00000140000000c8 ] ||
        fail "$shot is not a 320x200 PNG"
    # By its full path: the game folder may be one the player never opened.
    [ "$(grep -cxF "kvra: screenshot saved as $(cd "$dir" && pwd -P)/screenshots/kvra000$n.png" \
        "$dir/err")" = 1 ] || fail "the full path of screenshot $n was not said on one line"
done
grep -q 'Kiitos pelaamisesta' "$dir/out" || fail "the menu did not quit"

mkdir "$top/replay"
window_game_dir "$top/replay" "$game" && rm "$top/replay/SOUNDS.CFG"
window_start_files "$dir/run.rec" "$top/replay"
[ "$(cat "$top/replay/KEYS")" = ASDF ] || fail "the record does not note KEYS as it was at the start"
(cd "$top/replay" && KVRA_HOST=headless KVRA_KEYS="$dir/run.rec" KVRA_TRACE="$top/replay/trace" \
    "$game/kvra" </dev/null >out 2>err)
replayed=$?
[ "$replayed" = 0 ] || fail "the replay ended with $replayed"
cmp -s "$dir/KEYS" "$top/replay/KEYS" || fail "the replay wrote another KEYS"
lag=$(window_same_events "$dir/trace" "$top/replay/trace" 250) || fail "$lag"
echo "window keys: new keys, two screenshots, quit; the replay the same (${lag##*: })"
