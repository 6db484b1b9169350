#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The sdl host under Xvfb: the game opens its window at the switch to mode 13h, presents
# frames, and ends with exit code 0 when the window is closed (KVRA_CLOSE_AFTER_MS sends the
# close as the close button does). Arguments: the game folder, the build folder.
set -u
game=$1
command -v xvfb-run >/dev/null || { echo "window smoke: xvfb-run is not installed"; exit 1; }
[ -x "$game/kvra" ] || { echo "window smoke: no $game/kvra"; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/kvra-window-XXXXXX")
trap 'rm -rf "$dir"' EXIT
for f in PICT.1 PICT.2 PICT.3 PICT.5 PICT.6 PICT.7 PICT.8 SND.1 SND.2 SONG.1 SONG.2 SONG.3 SONG.4; do
    cp "$game/$f" "$dir/" || exit 1
done
printf '\x04\x00\x01\x00\xff\xff\xff\xff\xff\xff\x44\xac\x00\x00' > "$dir/SOUNDS.CFG"

cd "$dir" || exit 1
# The window settings and caches of this run stay in its folder, not in the user's.
KVRA_HOST=sdl KVRA_CLOSE_AFTER_MS=2000 KVRA_TRACE="$dir/trace" KVRA_STATS="$dir/stats" SDL_AUDIODRIVER=dummy \
    XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$game/kvra" </dev/null >"$dir/out" 2>"$dir/err"
status=$?

fail() {
    echo "window smoke: $*"
    echo "--- stdout"; cat "$dir/out"
    echo "--- stderr"; cat "$dir/err"
    echo "--- trace (last lines)"; grep -v ' present ' "$dir/trace" | tail -20
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
grep -q ' window open$' "$dir/trace" || fail "no window was opened"
presents=$(grep -c ' present ' "$dir/trace")
[ "$presents" -ge 10 ] || fail "only $presents frames presented"
grep -q ' window close$' "$dir/trace" || fail "the window was not closed"
tail -1 "$dir/trace" | grep -q ' exit 0$' || fail "the trace does not end with exit 0"
grep -q 'Kalvo Valley Reactor Alert' "$dir/out" || fail "no title on standard output"
# The text screen's fade at start-up is on the terminal, where nobody sees it: its 64 retrace
# waits are not waited for.
grep -qx 'retraces-unseen 64' "$dir/stats" || fail "the start-up fade was waited for: $(grep retraces "$dir/stats")"
echo "window smoke: window opened, $presents frames presented, closed with exit code 0"
