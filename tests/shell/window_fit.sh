#!/usr/bin/env bash
# The game's window under Xvfb, without a window manager and with one (openbox): the whole
# 320x200 picture fills the window's real size at 4:3 (centred, black bars only outside it)
# as it opens, after Alt+Enter, after Alt+Enter again and after a resize to an odd size.
# Without a window manager nothing carries the full-screen switch out and the window keeps
# its size; with one it takes the screen's. A screenshot of the window, its 4:3 area brought
# down to 320x200, must match the headless host's screenshot of the same menu (the fire,
# which moves, left out). Arguments: the game folder, the build folder.
set -u
game=$1
for tool in Xvfb xdotool import convert compare openbox; do
    command -v $tool >/dev/null || { echo "window fit: $tool is not installed"; exit 1; }
done
[ -x "$game/kvra" ] || { echo "window fit: no $game/kvra"; exit 1; }

source "$(dirname "$0")/../../scripts/xvfb.sh"
# A Sound Blaster 16 is configured, so that the menu's song marks the menu in the trace.
card_game_folder "$game" fit || { echo "window fit: no data files in $game"; exit 1; }

fail() {
    echo "window fit: $*"
    echo "--- stderr"; cat err 2>/dev/null
    exit 1
}

# The reference: the menu as the headless host shows it.
printf 'until-dac 16 0 0 63 30000\nwait 500\nshot reference.png\nkey Down\nkey Down\nkey Right\nkey Enter\n' > script
KVRA_HOST=headless KVRA_KEYS=script "$game/kvra" >/dev/null 2>err || fail "the headless run failed"

# The fire's rows (36 to 85) left out of both pictures.
mask() { convert "$1" -fill black -draw 'rectangle 0,34 319,87' "$2"; }
mask reference.png reference-masked.png

wm=

check() {  # $1: what was done
    sleep 1
    local w h  # and `size`, the window's, for the caller
    size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    w=${size%x*} h=${size#*x}
    import -window "$window" shot.png 2>/dev/null || fail "$1: no screenshot of the window"
    local got
    got=$(identify -format '%wx%h' shot.png)
    [ "$got" = "$size" ] || fail "$1: a screenshot of $got for a window of $size"
    # The 4:3 area, centred, as the host computes it.
    local aw ah ax ay
    aw=$((w < h * 4 / 3 ? w : h * 4 / 3))
    ah=$((aw * 3 / 4))
    ax=$(((w - aw) / 2)) ay=$(((h - ah) / 2))
    convert shot.png -crop "${aw}x${ah}+${ax}+${ay}" +repage -filter box -resize '320x200!' area.png
    mask area.png area-masked.png
    local error
    error=$(compare -metric RMSE area-masked.png reference-masked.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    awk -v e="$error" 'BEGIN { exit !(e < 0.05) }' ||
        fail "$1: the window's ${aw}x${ah} area at $ax,$ay of $size is not the menu (RMSE $error)"
    # Outside the area the window is black.
    if [ "$ax" -gt 0 ] || [ "$ay" -gt 0 ]; then
        local bars
        bars=$(convert shot.png -fill black -draw "rectangle $ax,$ay $((ax + aw - 1)),$((ay + ah - 1))" \
            -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
        [ "$bars" = 0 ] || fail "$1: the bars outside the ${aw}x${ah} area are not black"
    fi
    echo "window fit: $1: window $size, the whole picture in its ${aw}x${ah} area (RMSE $error)"
}

# $1: "without" or "with" a window manager; $2: the window's size after Alt+Enter.
session() {
    start_xvfb 1280x1024 || fail "Xvfb did not start"
    if [ "$1" = with ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
    rm -f trace
    KVRA_HOST=sdl SDL_AUDIODRIVER=dummy KVRA_TRACE=trace "$game/kvra" </dev/null >/dev/null 2>err &
    gpid=$!
    for _ in $(seq 300); do
        grep -q 'module-start SONG.1' trace 2>/dev/null && break
        sleep 0.1
    done
    grep -q 'module-start SONG.1' trace 2>/dev/null || fail "the menu never came"
    window=$(xdotool search --name 'Kalvo Valley Reactor Alert' | head -1)
    [ -n "$window" ] || fail "no window"
    [ -n "$wm" ] && xdotool windowactivate "$window" 2>/dev/null
    xdotool windowfocus "$window"
    check "$1 a window manager, opened"
    xdotool key alt+Return
    check "$1 a window manager, Alt+Enter"
    [ "$size" = "$2" ] || fail "$1 a window manager, Alt+Enter left the window at $size, not $2"
    xdotool key alt+Return
    check "$1 a window manager, Alt+Enter again"
    xdotool windowsize "$window" 1001 601
    check "$1 a window manager, resized to 1001x601"
    kill -TERM "$gpid"
    wait "$gpid"
    local status=$?
    gpid=
    [ "$status" -eq 143 ] || fail "SIGTERM ended the game with $status, not 143"
    if [ -n "$wm" ]; then
        kill "$wm"
        wait "$wm" 2>/dev/null
        wm=
    fi
    stop_xvfb
}

session without 960x720
session with 1280x1024

