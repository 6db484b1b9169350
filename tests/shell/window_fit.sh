#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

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

# shellcheck source=../../scripts/xvfb.sh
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

# One look at the window; false with the reason in `why`. Sets `size`, `aw`, `ah`, `error`.
look() {  # $1: the window's size it must have (empty: any)
    local w h ax ay got bars
    size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    w=${size%x*} h=${size#*x}
    [ -z "$1" ] || [ "$size" = "$1" ] || { why="the window is $size, not $1"; return 1; }
    import -window "$window" shot.png 2>/dev/null || { why="no screenshot of the window"; return 1; }
    got=$(identify -format '%wx%h' shot.png)
    [ "$got" = "$size" ] || { why="a screenshot of $got for a window of $size"; return 1; }
    # The 4:3 area, centred, as the host computes it.
    aw=$((w < h * 4 / 3 ? w : h * 4 / 3))
    ah=$((aw * 3 / 4))
    ax=$(((w - aw) / 2)) ay=$(((h - ah) / 2))
    convert shot.png -crop "${aw}x${ah}+${ax}+${ay}" +repage -filter box -resize '320x200!' area.png
    mask area.png area-masked.png
    error=$(compare -metric RMSE area-masked.png reference-masked.png null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    awk -v e="$error" 'BEGIN { exit !(e < 0.05) }' ||
        { why="the window's ${aw}x${ah} area at $ax,$ay of $size is not the menu (RMSE $error)"; return 1; }
    # Outside the area the window is black.
    if [ "$ax" -gt 0 ] || [ "$ay" -gt 0 ]; then
        bars=$(convert shot.png -fill black -draw "rectangle $ax,$ay $((ax + aw - 1)),$((ay + ah - 1))" \
            -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
        [ "$bars" = 0 ] || { why="the bars outside the ${aw}x${ah} area are not black"; return 1; }
    fi
}

# What was done ($1) has had its effect within five seconds; $2: the size it must give.
check() {
    local tries
    for tries in 1 2 3 4 5; do
        sleep 1
        look "${2:-}" && break
        [ "$tries" = 5 ] && fail "$1: $why"
    done
    echo "window fit: $1: window $size, the whole picture in its ${aw}x${ah} area (RMSE $error)"
}

# $1: "without" or "with" a window manager; $2: the window's size after Alt+Enter.
session() {
    start_xvfb 1280x1024 -noreset || fail "Xvfb did not start"
    if [ "$1" = with ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
    rm -f trace
    # Each session opens the default window, not the size the last one closed at.
    rm -rf "$XDG_CONFIG_HOME"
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
    check "$1 a window manager, Alt+Enter" "$2"
    xdotool key alt+Return
    check "$1 a window manager, Alt+Enter again" 960x720
    xdotool windowsize "$window" 1001 601
    check "$1 a window manager, resized to 1001x601" 1001x601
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

