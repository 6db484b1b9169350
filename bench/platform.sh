#!/usr/bin/env bash
# The stand-in PC's figures in the main menu (its fire draws one frame a retrace wait):
#  - headless speed: virtual time over wall time for one minute of the menu (two runs that
#    differ only by that minute, so start-up and the intro drop out);
#  - the sdl host under Xvfb at the default window size, 30 s from the window's opening:
#    CPU share of one core, frames presented a second, timer ticks a second, peak RSS.
# Targets: headless >= 200x, sdl <= 5 % CPU, ticks 18.2065 within 0.5 %, <= 64 MB.
# Argument: the build folder. Figures come from KVRA_STATS.
set -u
build=$1
game=$build/game
dir=$(mktemp -d "${TMPDIR:-/tmp}/kvra-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
# The data files the build made (PICT.*, SND.*, SONG.*).
cp "$game"/PICT.* "$game"/SND.* "$game"/SONG.* "$dir/" || { echo "platform bench: no data files in $game"; exit 1; }
printf '\x04\x00\x01\x00\xff\xff\xff\xff\xff\xff\x44\xac\x00\x00' > "$dir/SOUNDS.CFG"
cd "$dir"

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
best_without=1e9 best_with=1e9
for run in 1 2 3; do
    menu 0 without && menu 60000 with
    w0=$(stat wall-ms without) w1=$(stat wall-ms with)
    best_without=$(awk -v a="$best_without" -v b="$w0" 'BEGIN { print (b < a ? b : a) }')
    best_with=$(awk -v a="$best_with" -v b="$w1" 'BEGIN { print (b < a ? b : a) }')
done
awk -v a="$best_without" -v b="$best_with" 'BEGIN {
    d = b - a; if (d <= 0) d = 0.001
    printf "headless: one minute of the menu in %.1f ms of wall time: %.0f times real time (target >= 200)\n", d, 60000 / d }'

if ! command -v xvfb-run >/dev/null; then
    echo "sdl: skipped, xvfb-run is not installed"
    exit 0
fi
# A config folder of its own: the default window, whatever the user last chose.
KVRA_HOST=sdl KVRA_CLOSE_AFTER_MS=30000 KVRA_STATS="$dir/sdl" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$dir/config" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$game/kvra" </dev/null >/dev/null 2>err ||
    { echo "platform bench: the sdl run failed"; cat err; exit 1; }
awk '{ v[$1] = $2 } END {
    s = v["wall-ms"] / 1000
    printf "sdl (Xvfb, default window, %.1f s run): CPU %.1f %% of one core (target <= 5), %.1f frames presented/s, %.4f ticks/s (18.2065 expected), peak RSS %.1f MB (target <= 64)\n",
        s, 100 * v["cpu-ms"] / v["wall-ms"], v["frames-presented"] / s,
        v["ticks"] / (v["machine-ms"] / 1000), v["max-rss-kb"] / 1024 }' "$dir/sdl"
