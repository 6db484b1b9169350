#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The setup program on a real terminal, inside a private tmux server: the dialog shows in the
# alternate screen, a terminal too small is asked to grow and, when it does not, gets a
# message instead of a broken picture, Esc
# ends with the two console lines on the terminal's own screen, and the terminal is given
# back as it was, also when the program is ended by a signal.
# Arguments: the game folder, the build folder.
set -eu
game=$1
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-setup-tmux-XXXXXX")
socket="kvra-setup-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$game/setup" "$work/"
cd "$work"
# No display: the setup program takes the terminal by itself.
unset KVRA_HOST KVRA_KEYS KVRA_TRACE KVRA_CARDS BLASTER ULTRASND TMUX DISPLAY WAYLAND_DISPLAY
# The tmux server's socket lives in the work folder and goes with it.
export TMUX_TMPDIR=$work

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null || true
    exit 1
}
screen() { tmux -L "$socket" capture-pane -p -t "$session"; }
pane() { tmux -L "$socket" display -p -t "$session" "$1"; }
# Waits up to 20 s (a loaded CI machine, a sanitizer build) until the screen holds the text.
await() {
    for _ in $(seq 200); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "never showed: $1"
}

# ---- Run 1: through the dialog to Esc ---------------------------------------------------
session=dialog
tmux -L "$socket" new-session -d -s "$session" -x 100 -y 30 \
    "cd '$work' && stty -g > before && ./setup; echo \"EXIT=\$?\" > rc; stty -g > after; exec sleep 60"
await "KALVO Sound System v1.0 configuration"
await "Sound Blaster 16 (DSP v4.00+)"
[ "$(pane '#{alternate_on}')" = 1 ] || fail "the dialog is not in the alternate screen"

tmux -L "$socket" resize-window -t "$session" -x 70 -y 20
await "needs a terminal of at least 80x25"
screen | grep -qF "KALVO Sound System" && fail "a broken picture on a small terminal"
tmux -L "$socket" resize-window -t "$session" -x 100 -y 30
await "KALVO Sound System v1.0 configuration"

# Keys arrive as the dialog expects them: Down moves, a lone Esc cancels.
tmux -L "$socket" send-keys -t "$session" Down
sleep 0.3
tmux -L "$socket" send-keys -t "$session" Escape
for _ in $(seq 200); do [ -f rc ] && break; sleep 0.1; done
[ -f rc ] || fail "setup did not end on Esc"
[ "$(cat rc)" = "EXIT=0" ] || fail "exit status $(cat rc)"
sleep 0.2
[ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen was left on"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
await "Kalvo äänien asennus."
await "Asetuksia ei tallennettu!"
screen | grep -qF "KALVO Sound System" && fail "the dialog is still on the terminal's screen"
cmp -s before after || fail "terminal settings changed: $(cat before) -> $(cat after)"
[ ! -e SOUNDS.CFG ] || fail "a cancelled run wrote SOUNDS.CFG"
tmux -L "$socket" kill-session -t "$session"

# ---- Runs 2 and 3: ended from outside by SIGTERM and by SIGHUP (128 + the signal) --------
for run in "TERM 143" "HUP 129"; do
    signal=${run% *} status=${run#* }
    session=signal-$signal
    tmux -L "$socket" new-session -d -s "$session" -x 100 -y 30 \
        "cd '$work' && stty -g > before-$signal && ./setup; echo \"EXIT=\$?\" > rc-$signal; stty -g > after-$signal; exec sleep 60"
    await "KALVO Sound System v1.0 configuration"
    tty=$(pane '#{pane_tty}')
    stty -a < "$tty" | grep -q -- "-icanon" || fail "the terminal is not read raw"
    setup_pid=$(ps -o pid= --ppid "$(pane '#{pane_pid}')" | tr -d ' ')
    [ -n "$setup_pid" ] || fail "no setup process under the pane"
    kill -"$signal" "$setup_pid"
    for _ in $(seq 200); do [ -f "rc-$signal" ] && break; sleep 0.1; done
    [ -f "rc-$signal" ] || fail "setup did not end on SIG$signal"
    [ "$(cat "rc-$signal")" = "EXIT=$status" ] || fail "exit status after SIG$signal: $(cat "rc-$signal")"
    sleep 0.2
    [ "$(pane '#{alternate_on}')" = 0 ] || fail "the alternate screen was left on after SIG$signal"
    [ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden after SIG$signal"
    cmp -s "before-$signal" "after-$signal" || fail "terminal settings not restored after SIG$signal"
    tmux -L "$socket" kill-session -t "$session"
done

# ---- Run 4: started in a terminal too small -------------------------------------------------
# The raw output shows the request to grow (tmux does not follow it), then the message.
session=small
tmux -L "$socket" new-session -d -s "$session" -x 70 -y 20 "exec bash --norc --noprofile"
tmux -L "$socket" pipe-pane -t "$session" -o "cat > '$work/raw'"
tmux -L "$socket" send-keys -t "$session" "cd '$work' && ./setup; echo EXIT=\$? > rc4" Enter
await "needs a terminal of at least 80x25; this one is 70x20"
grep -qF "$(printf '\033[8;25;80t')" "$work/raw" || fail "the terminal was not asked to grow to 80x25"
tmux -L "$socket" send-keys -t "$session" Escape
for _ in $(seq 200); do [ -f rc4 ] && break; sleep 0.1; done
[ "$(cat rc4 2>/dev/null)" = "EXIT=0" ] || fail "a too small terminal: exit $(cat rc4 2>/dev/null)"

echo "setup on the terminal: dialog, small terminal, Esc, SIGTERM and SIGHUP all fine"
