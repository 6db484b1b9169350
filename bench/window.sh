#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The game's window as a player runs it: the sdl host under Xvfb (no window manager), a Sound
# Blaster 16 configured so the menu's music plays (on SDL's dummy audio driver, which runs
# the callback at the device's pace), and the main menu's fire.
#
# For each size, on a fresh Xvfb screen, three runs:
#  - the game as a player runs it (no trace), left until its menu's song has started (the
#    time the run with the trace below took to get there, and half a second more), two
#    seconds to settle, then 20 s measured in the steady menu: CPU of the game and of the X
#    server, each as a share of one core (utime + stime of all their threads from
#    /proc/PID/stat, read before and after); and over the whole run (KVRA_STATS) timer ticks
#    a second and peak memory;
#  - the game with the trace (KVRA_TRACE), which says when the song starts and counts the
#    frames presented: their number a second over 10 s of the steady menu (the trace's
#    writing is left out of the CPU figures above);
#  - the floor (bench_present_floor): a program that puts a band the size of the fire's
#    through shared memory 60 times a second and wakes as often as the audio device, and
#    does nothing else; its CPU and the X server's, measured as the game's are. The game's
#    figures are read against it: what presenting alone costs on this machine.
# Sizes: 1x (a 640x480 screen: the window opens at 320x240), 3x (1280x1024: 960x720, the
# default window of most desktops) and a 3840x2160 screen with the window resized to fill
# it (xdotool; without a window manager the window takes the size asked for).
# Targets: game + X at most 1.5 % at 3x, at most 6 % at 3840x2160.
#
# Start-up: exec to the first frame presented (KVRA_STATS first-frame-clock against the
# shell's clock read just before the exec), median of five starts at 3x as an ordinary user
# on a server that does not reset between them (see below), and the first start alone.
# Argument: the build folder.
set -u
build=$(cd "${1:?usage: window.sh BUILD}" && pwd)
game=$build/game
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "window bench: skipped, $tool is not installed"; exit 0; }
done
# shellcheck source=../scripts/xvfb.sh
source "$(dirname "$0")/../scripts/xvfb.sh"
card_game_folder "$game" window-bench || { echo "window bench: no data files in $game"; exit 1; }

ticks() {  # utime + stime of process $1, in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || echo 0
}
presents() { grep -c ' present ' trace 2>/dev/null || echo 0; }

start_game() {  # $1: the trace file, or empty for none
    rm -f trace stats
    env KVRA_HOST=sdl SDL_AUDIODRIVER=dummy ${1:+KVRA_TRACE=$1} KVRA_STATS=stats \
        "$game/kvra" </dev/null >/dev/null 2>err &
    gpid=$!
}

stop_game() {
    kill -TERM "$gpid" 2>/dev/null
    wait "$gpid" 2>/dev/null
    gpid=
}

fill_window() {  # $1: the size to give the game's window (empty: as it opens)
    [ -n "$1" ] || return 0
    local w
    w=$(xdotool search --name 'Kalvo Valley Reactor Alert' | head -1)
    xdotool windowmove "$w" 0 0 windowsize "$w" "${1%x*}" "${1#*x}"
}

cpu_over() {  # $1 seconds, $2 pid: sets g (the pid's ticks), x (the X server's) and t (seconds)
    local g0 x0 t0
    g0=$(ticks "$2") x0=$(ticks "$xvfb_pid") t0=$EPOCHREALTIME
    sleep "$1"
    g=$(($(ticks "$2") - g0)) x=$(($(ticks "$xvfb_pid") - x0))
    t=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
}

measure() {  # $1 name, $2 screen size, $3 window size to set (empty: as it opens)
    start_xvfb "$2" || { echo "window bench: Xvfb did not start"; exit 1; }
    # Each size opens its window as a first start does, not at the size the last run left.
    rm -rf "$XDG_CONFIG_HOME"
    # With the trace: when the song starts, and the frames presented in the steady menu.
    local began=$EPOCHREALTIME
    start_game trace
    for _ in $(seq 300); do
        grep -q 'module-start SONG.1' trace 2>/dev/null && break
        sleep 0.1
    done
    grep -q 'module-start SONG.1' trace 2>/dev/null ||
        { echo "window bench: the menu's song never started"; cat err; exit 1; }
    local song
    song=$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a + 0.5 }')
    fill_window "$3"
    sleep 2
    local p0 t0 p1 fps size
    p0=$(presents) t0=$EPOCHREALTIME
    sleep 10
    p1=$(presents)
    fps=$(awk -v p=$((p1 - p0)) -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", p / (b - a) }')
    size=$(xdotool search --name 'Kalvo Valley Reactor Alert' getwindowgeometry | awk '/Geometry/ { print $2 }' | head -1)
    stop_game
    # As a player runs it.
    rm -rf "$XDG_CONFIG_HOME"
    start_game ""
    sleep "$song"
    fill_window "$3"
    sleep 2
    cpu_over 20 "$gpid"
    local game_g=$g game_x=$x game_t=$t
    stop_game
    awk -v n="$1" -v s="$size" -v g="$game_g" -v x="$game_x" -v t="$game_t" -v fps="$fps" 'BEGIN {
        printf "menu %s (window %s): game %.2f %% + X server %.2f %% = %.2f %% of one core, %s frames presented/s\n",
            n, s, g / t, x / t, (g + x) / t, fps }'
    awk '{ v[$1] = $2 } END {
        printf "  whole run: %.4f timer ticks/s (18.2065 expected), peak RSS %.1f MB (target <= 64)\n",
            v["ticks"] / (v["machine-ms"] / 1000), v["max-rss-kb"] / 1024 }' stats
    # The floor, in a window of the same size.
    "$build/bench/bench_present_floor" "${size%x*}" "${size#*x}" 23 >band 2>err &
    local fpid=$!
    sleep 2
    cpu_over 20 "$fpid"
    if wait "$fpid"; then
        awk -v b="$(cat band)" -v g="$g" -v x="$x" -v t="$t" 'BEGIN {
            printf "  floor (a %s band put 60 times a second, a thread waking as the audio does): %.2f %% + X server %.2f %% = %.2f %%\n",
                b, g / t, x / t, (g + x) / t }'
    else
        echo "  floor: did not run ($(head -1 err))"
    fi
    stop_xvfb
}

measure "1x" 640x480 ""
measure "3x" 1280x1024 ""
measure "3840x2160" 3840x2160 3840x2160
echo "  (targets: at most 1.5 % at 3x, at most 6 % at 3840x2160; 20 s of the steady menu with music)"

# Start-up: exec to the first frame presented, at 3x, as a player starts the game: as an
# ordinary user (through setpriv when the bench runs as the superuser, for whom libX11 keeps
# no cache of the input method's compose table), on an X server that other clients keep
# from resetting when the game leaves (-noreset: a desktop's server serves its window
# manager and panels all along; Xvfb alone would rebuild its keyboard map, ~35 ms, after
# each run, while the next start waits). The first start makes the compose cache; five
# more find it.
start_xvfb 1280x1024 -noreset || { echo "window bench: Xvfb did not start"; exit 1; }
# The window as it first opens (960x720), not as the measurements above left it.
rm -rf "$XDG_CONFIG_HOME"
runner=()
if [ "$(id -u)" -eq 0 ]; then
    cp "$game/kvra" "$dir/kvra"
    chown -R nobody "$dir"
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    program=$dir/kvra
else
    program=$game/kvra
fi
firsts=()
for _ in 0 1 2 3 4 5; do
    rm -f stats
    t0=$EPOCHREALTIME
    (exec env KVRA_HOST=sdl SDL_AUDIODRIVER=dummy KVRA_STATS="$dir/stats" KVRA_CLOSE_AFTER_MS=300 \
        "${runner[@]}" "$program" </dev/null >/dev/null 2>err)
    first=$(awk '$1 == "first-frame-clock" { print $2 }' stats 2>/dev/null)
    [ -n "$first" ] || { echo "start-up: no first-frame-clock in the statistics"; cat err; break; }
    firsts+=("$(awk -v a="$t0" -v b="$first" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
stop_xvfb
if [ ${#firsts[@]} -eq 6 ]; then
    printf '%s\n' "${firsts[@]:1}" | sort -n | awk -v cold="${firsts[0]}" '{ v[NR] = $1 } END {
        printf "start-up: exec to the first frame presented: median %.1f ms (min %.1f, max %.1f) of five starts (target at most 50); the very first, which makes the compose cache, %.1f ms\n",
            v[3], v[1], v[5], cold }'
fi

# Close to exit: from the moment the program takes a close request (the window's close
# button; KVRA_CLOSE_AFTER_MS sends one as the button does, 5 s after the window opened, in
# the menu with its song; KVRA_STATS close-clock) and from a SIGTERM as a session's end sends
# it (the shell's clock before the kill, in the menu), to the shell seeing the process end.
# At 3x, with the host's own sound driver as a player has it (SDL's choice, not the dummy),
# five of each. Target: at most 200 ms.
start_xvfb 1280x1024 || { echo "window bench: Xvfb did not start"; exit 1; }
closes=() terms=()
for _ in 1 2 3 4 5; do
    rm -rf "$XDG_CONFIG_HOME" stats
    env -u SDL_AUDIODRIVER KVRA_HOST=sdl KVRA_STATS="$dir/stats" KVRA_CLOSE_AFTER_MS=5000 \
        "$game/kvra" </dev/null >/dev/null 2>err &
    gpid=$!
    wait "$gpid"
    ended=$EPOCHREALTIME gpid=
    asked=$(awk '$1 == "close-clock" { print $2 }' stats 2>/dev/null)
    [ -n "$asked" ] || { echo "close to exit: no close-clock in the statistics"; cat err; break; }
    closes+=("$(awk -v a="$asked" -v b="$ended" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
    env -u SDL_AUDIODRIVER KVRA_HOST=sdl "$game/kvra" </dev/null >/dev/null 2>err &
    gpid=$!
    sleep 5
    sent=$EPOCHREALTIME
    kill -TERM "$gpid"
    wait "$gpid"
    ended=$EPOCHREALTIME gpid=
    terms+=("$(awk -v a="$sent" -v b="$ended" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
stop_xvfb
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "median %.1f ms (%.1f to %.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
if [ ${#closes[@]} -eq 5 ]; then
    echo "close to exit: the close button $(median "${closes[@]}"), SIGTERM $(median "${terms[@]}") of five each (target at most 200)"
fi
