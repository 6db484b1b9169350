#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The game's window as a player runs it: the sdl host under Xvfb (no window manager), a Sound
# Blaster 16 configured so the menu's music plays (on SDL's dummy audio driver, which runs
# the callback at the device's pace), and the main menu's fire; beside it the floor
# (bench_present_floor): a program that puts a band the size of the fire's through shared
# memory 60 times a second, has a second thread wake as often as the audio device does, and
# does nothing else, which is what presenting alone costs on this machine.
#
# For each size, on a fresh Xvfb screen: one run with the trace (KVRA_TRACE), which says
# when the menu's song starts and counts the frames presented over 10 s of the steady menu
# (the trace's writing stays out of the CPU figures); then ROUNDS rounds (KVRA_BENCH_ROUNDS,
# default 3), each a run of the game as a player runs it (no trace; left until its song has
# started and two seconds more) and a run of the floor, in turn (the floor first in every
# second round), each measured over SECONDS (KVRA_BENCH_SECONDS, default 15) while no X
# client but the program itself is connected: the CPU of every thread of the program and of
# the X server, from the kernel's run-time accounting in nanoseconds
# (/proc/PID/task/TID/schedstat), as a share of one core, and each thread's wakes a second
# (its voluntary and involuntary context switches). The figures are the medians of the
# rounds; the game's lead over the floor is the median of the rounds' differences; the
# game's whole run (KVRA_STATS) gives its ticks a second and its peak memory.
# KVRA_BENCH_CPUS="A B" pins the programs to CPUs A and the X server to CPUs B (taskset
# lists, e.g. "4-5 6-7"), away from the cores other work runs on.
# Sizes: 1x (a 640x480 screen: the window opens at 320x240), 3x (1280x1024: 960x720, the
# default window of most desktops) and a 3840x2160 screen with the window resized to fill
# it (xdotool, before the measurement; without a window manager the window takes the size
# asked for). Targets: game + X server within 0.2 points of the floor at 1x and 3x, not
# above it at 3840x2160; the game's thread one wake a host frame.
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
rounds=${KVRA_BENCH_ROUNDS:-3} seconds=${KVRA_BENCH_SECONDS:-15}
read -r program_cpus x_cpus <<<"${KVRA_BENCH_CPUS:-}"
pin=()
[ -n "${program_cpus:-}" ] && pin=(taskset -c "$program_cpus")

presents() { grep -c ' present ' trace 2>/dev/null || echo 0; }

start_game() {  # $1: the trace file, or empty for none
    rm -f trace stats
    env KVRA_HOST=sdl SDL_AUDIODRIVER=dummy ${1:+KVRA_TRACE=$1} KVRA_STATS=stats \
        "${pin[@]}" "$game/kvra" </dev/null >/dev/null 2>err &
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

threads() {  # $1 pid: a line for each thread: its name, run time in ns, context switches
    local task
    for task in /proc/"$1"/task/*; do
        awk -v name="$(cat "$task/comm" 2>/dev/null)" -v main="$([ "${task##*/}" = "$1" ] && echo 1)" \
            'FNR == NR { ns = $1; next } /^(non)?voluntary_ctxt_switches/ { cs += $2 }
             END { if (ns != "") print (main ? "main" : name), ns, cs + 0 }' \
            "$task/schedstat" "$task/status" 2>/dev/null
    done
    awk '/^(non)?voluntary_ctxt_switches/ { cs += $2 } END { printf "X %s %d\n", ns, cs }' \
        ns="$(cut -d' ' -f1 "/proc/$xvfb_pid/schedstat")" "/proc/$xvfb_pid/status"
}

sample() {  # $1 seconds, $2 pid: one line: the program's CPU %, the X server's, then NAME=CPU,WAKES
    local before after t0 t1
    before=$(threads "$2") t0=$EPOCHREALTIME
    sleep "$1"
    after=$(threads "$2") t1=$EPOCHREALTIME
    awk -v t="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" '
        FNR == NR { ns[$1] = $2; cs[$1] = $3; next }
        ($1 in ns) { d = ($2 - ns[$1]) / t / 1e7
                     if ($1 == "X") x += d; else g += d
                     w = w sprintf(" %s=%.3f,%.1f", $1, d, ($3 - cs[$1]) / t) }
        END { printf "%.3f %.3f%s\n", g, x, w }' <(echo "$before") <(echo "$after")
}

middle() {  # the median of the numbers on standard input
    sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

game_round() {  # $1 window size to set: appends a line to game.rounds
    rm -rf "$XDG_CONFIG_HOME"
    start_game ""
    sleep "$song"
    fill_window "$1"
    sleep 2
    sample "$seconds" "$gpid" >>game.rounds
    stop_game
}

floor_round() {  # appends a line to floor.rounds, or says why the floor did not run
    "${pin[@]}" "$build/bench/bench_present_floor" "${size%x*}" "${size#*x}" $((seconds + 4)) \
        >band 2>floor.err &
    local fpid=$!
    sleep 2
    if kill -0 "$fpid" 2>/dev/null; then sample "$seconds" "$fpid" >>floor.rounds; fi
    wait "$fpid" || echo "  floor: did not run ($(head -1 floor.err))"
}

figures() {  # $1 file of rounds: medians of the program, the X server, their sum, each thread's
    local g x s names name
    g=$(awk '{ print $1 }' "$1" | middle) x=$(awk '{ print $2 }' "$1" | middle)
    s=$(awk '{ print $1 + $2 }' "$1" | middle)
    printf '%s %% + X server %s %% = %s %%; each thread, CPU and wakes a second:' "$g" "$x" "$s"
    names=$(tr ' ' '\n' <"$1" | awk -F'[=,]' 'NF == 3 && !seen[$1]++ { print $1 }')
    for name in $names; do
        printf ' %s %s %% %s' "$name" \
            "$(tr ' ' '\n' <"$1" | awk -F'[=,]' -v n="$name" '$1 == n { print $2 }' | middle)" \
            "$(tr ' ' '\n' <"$1" | awk -F'[=,]' -v n="$name" '$1 == n { print $3 }' | middle)"
    done
}

measure() {  # $1 name, $2 screen size, $3 window size to set (empty: as it opens)
    start_xvfb "$2" || { echo "window bench: Xvfb did not start"; exit 1; }
    [ -n "${x_cpus:-}" ] && taskset -cp "$x_cpus" "$xvfb_pid" >/dev/null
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
    song=$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a + 0.5 }')
    fill_window "$3"
    sleep 2
    local p0 t0 p1 fps r
    p0=$(presents) t0=$EPOCHREALTIME
    sleep 10
    p1=$(presents)
    fps=$(awk -v p=$((p1 - p0)) -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", p / (b - a) }')
    size=$(xdotool search --name 'Kalvo Valley Reactor Alert' getwindowgeometry | awk '/Geometry/ { print $2 }' | head -1)
    stop_game
    rm -f game.rounds floor.rounds
    for r in $(seq "$rounds"); do
        if [ $((r % 2)) = 1 ]; then game_round "$3" && floor_round; else floor_round && game_round "$3"; fi
    done
    echo "menu $1 (window $size, $fps frames presented/s), medians of $rounds rounds of $seconds s:"
    echo "  game  $(figures game.rounds)"
    [ -s floor.rounds ] && echo "  floor $(figures floor.rounds) (a $(cat band) band)"
    if [ -s floor.rounds ]; then
        local lead
        lead=$(paste <(awk '{ print $1 + $2 }' game.rounds) <(awk '{ print $1 + $2 }' floor.rounds) |
            awk '{ print $1 - $2 }' | middle)
        echo "  game + X server against the floor's: ${lead} points (median of the rounds' differences)"
    fi
    awk '{ v[$1] = $2 } END {
        printf "  whole run: %.4f timer ticks/s (18.2065 expected), peak RSS %.1f MB (target <= 64)\n",
            v["ticks"] / (v["machine-ms"] / 1000), v["max-rss-kb"] / 1024 }' stats
    stop_xvfb
}

measure "1x" 640x480 ""
measure "3x" 1280x1024 ""
measure "3840x2160" 3840x2160 3840x2160
echo "  (targets: game + X server within 0.2 points of the floor at 1x and 3x, at most the floor at 3840x2160; the game's thread one wake a host frame; CPU as a share of one core, no watching client)"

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
