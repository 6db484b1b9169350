#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The installed launcher as a desktop entry starts it (no terminal: standard error a file),
# under Xvfb without a window manager. Esc in the first setup: the launcher's message window
# says why the game does not start. A sound card the machine lacks: the game's message
# window offers the sound setup; its second button runs the setup, and the game once a card
# is chosen; its first button ends there. Screenshots of the message windows are kept in
# $KVRA_KEEP when that names a folder.
# Arguments: the game folder, the build folder.
set -u
build=$2
for tool in Xvfb xdotool xwininfo import; do
    command -v $tool >/dev/null || { echo "launcher window: $tool is not installed"; exit 1; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-launcher-window-XXXXXX")
trap 'stop_xvfb; rm -rf "$work"' EXIT
unset KVRA_HOST KVRA_KEYS KVRA_CARDS BLASTER ULTRASND XDG_DATA_HOME WAYLAND_DISPLAY

fail() {
    echo "launcher window: $*"
    echo "--- stderr"; cat "$work/err" 2>/dev/null
    echo "--- stdout"; cat "$work/out" 2>/dev/null
    exit 1
}

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
start_xvfb 1280x960 -noreset || fail "Xvfb did not start"

# The id of the window titled $1, or nothing.
window() { xwininfo -root -tree | awk -v t="\"$1\"" 'index($0, t) { print $1; exit }'; }
await_window() {  # $1: the title; waits up to 20 s
    local _
    for _ in $(seq 200); do
        [ -n "$(window "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}
# Keys to the window titled $1, given the focus first as a window manager gives it.
keys() {
    local id
    { id=$(window "$1") && [ -n "$id" ]; } || fail "no window '$1' for the keys ${*:2}"
    xdotool windowfocus "$id"
    shift
    for key; do
        xdotool key "$key"
        sleep 0.3
    done
}
shot() { [ -d "${KVRA_KEEP:-}" ] && import -window root "$KVRA_KEEP/$1.png"; }
setup_title="Kalvo äänien asennus" game_title="Kalvo Valley Reactor Alert"

# The launcher as the desktop starts it, in the background; $lp its pid.
launch() {  # HOME
    rm -f "$work/trace"
    HOME=$1 SDL_AUDIODRIVER=dummy KVRA_TRACE=$work/trace XDG_CONFIG_HOME=$1/.config \
        setsid "$root/usr/bin/kvra" </dev/null >"$work/out" 2>"$work/err" &
    lp=$!
}
ended() {  # waits up to 20 s for the launcher; sets status
    local _
    for _ in $(seq 200); do
        kill -0 "$lp" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$lp" 2>/dev/null && { kill -KILL "$lp"; fail "$1: the launcher did not end"; }
    wait "$lp"
    status=$?
}

# ---- Esc in the first setup --------------------------------------------------------------
launch "$work/home-esc"
await_window "$setup_title" || fail "the first start did not run setup"
keys "$setup_title" Escape
await_window "$game_title" || fail "no message window after Esc in the first setup"
shot launcher-no-card
[ -z "$(window "$setup_title")" ] || fail "the setup window is still there"
keys "$game_title" Return
ended "Esc in the first setup"
[ "$status" = 1 ] || fail "Esc in the first setup: exit status $status, not 1"
[ "$(cat "$work/err")" = "kvra: no sound card was chosen, so the game does not start; run kvra again to choose one" ] ||
    fail "Esc in the first setup: standard error says '$(cat "$work/err")'"

# ---- A sound card the machine lacks ---------------------------------------------------------
gus=$(printf '\x00\x00\x01\x00\x20\x02\xff\xff\xff\xff\x44\xac\x09\x00' | od -An -tx1)
sb16=$(printf '\x03\x00\x05\x00\x20\x02\x05\x00\x01\x00\x44\xac\x09\x00' | od -An -tx1)
# The first start's setup takes the first card of the list, the UltraSound, and confirms each
# step (its port 220h among them) until it ends.
choose_gus() {
    await_window "$setup_title" || fail "the first start did not run setup"
    keys "$setup_title" Up Up Up Up Up Up Up Up Up
    for _ in 1 2 3 4 5 6; do
        [ -n "$(window "$setup_title")" ] || break
        keys "$setup_title" Return
    done
    [ "$(od -An -tx1 "$1/.local/share/kvra/SOUNDS.CFG")" = "$gus" ] ||
        fail "the first setup did not save the UltraSound"
}
# The game's message window with the launcher's offer: two buttons.
await_offer() {
    await_window "$game_title" || fail "$1: no message window"
    grep -q ' message-window 2$' "$work/trace" || fail "$1: the message window has no offer"
    grep -q ' window open' "$work/trace" && fail "$1: the game's window opened"
}

home=$work/home-gus
launch "$home"
choose_gus "$home"
await_offer "the UltraSound chosen"
shot launcher-offer
# Enter: the second button, the sound setup. The setup runs; six Enters take the Sound
# Blaster 16 it finds; then the game starts, into its menu, and is quit from there.
keys "$game_title" Return
await_window "$setup_title" || fail "the second button did not run setup"
for _ in 1 2 3 4 5 6; do
    [ -n "$(window "$setup_title")" ] || break
    keys "$setup_title" Return
done
[ "$(od -An -tx1 "$home/.local/share/kvra/SOUNDS.CFG")" = "$sb16" ] ||
    fail "the second setup did not save the Sound Blaster 16"
for _ in $(seq 200); do
    grep -q ' module-start SONG.1' "$work/trace" 2>/dev/null && break
    sleep 0.1
done
grep -q ' module-start SONG.1' "$work/trace" || fail "the game did not start after the setup"
sleep 0.5
keys "$game_title" Down Down Right Return
ended "the offer taken"
[ "$status" = 0 ] || fail "the offer taken: exit status $status, not 0"
[ "$(grep -c '^KALVO Error: Sound Device hardware failure' "$work/out")" = 1 ] ||
    fail "the offer taken: the game's console did not say the failure once"
grep -q '^Uudet asetukset tallennettu' "$work/out" || fail "the offer taken: setup did not save"
grep -q 'Kiitos pelaamisesta' "$work/out" || fail "the offer taken: the game did not quit in order"
[ -e "$home/.local/share/kvra/.kvra-setup-asked" ] && fail "the offer's note was left behind"

# Esc: the first button, Close. The launcher ends with the game, and runs no setup.
home=$work/home-close
launch "$home"
choose_gus "$home"
await_offer "the UltraSound chosen again"
keys "$game_title" Escape
ended "the offer declined"
[ "$status" = 0 ] || fail "the offer declined: exit status $status, not 0"
[ "$(grep -c 'äänien asennus' "$work/out")" = 1 ] || fail "the offer declined: setup ran again"
[ "$(od -An -tx1 "$home/.local/share/kvra/SOUNDS.CFG")" = "$gus" ] ||
    fail "the offer declined: SOUNDS.CFG changed"

echo "launcher window: Esc in the first setup said so in a window; the offer's second button ran the setup and then the game, its first ended there"
