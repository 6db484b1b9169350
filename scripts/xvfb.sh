# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# shellcheck shell=bash
# Sourced by the scripts that need an X server of their own (the window benches and tests):
# Xvfb on a free display, without a window manager, and a game folder to run the game in.
#   start_xvfb WxH [OPTION...]
#                    starts it with one screen of that size (and Xvfb's options given); sets
#                    DISPLAY and xvfb_pid
#   stop_xvfb        stops it again (also safe when it never started)
#   card_game_folder GAME NAME
#                    a temporary folder (in `dir`, the current directory from then on) with
#                    GAME's data files and a Sound Blaster 16 configured (220h, IRQ 5, DMA 1,
#                    44100 Hz, 16-bit stereo), so that the menu plays its song; the game
#                    started in `gpid` and Xvfb are stopped and the folder removed at exit
start_xvfb() {
    local file
    file=$(mktemp "${TMPDIR:-/tmp}/kvra-xvfb-XXXXXX")
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp "${@:2}" 3>"$file" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.05
    done
    if [ ! -s "$file" ]; then
        rm -f "$file"
        stop_xvfb
        return 1
    fi
    DISPLAY=:$(head -1 "$file")
    export DISPLAY
    rm -f "$file"
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

card_game_folder() {
    dir=$(mktemp -d "${TMPDIR:-/tmp}/kvra-$2-XXXXXX")
    gpid=
    trap '[ -n "$gpid" ] && kill -KILL "$gpid" 2>/dev/null; stop_xvfb; rm -rf "$dir"' EXIT
    cp "$1"/PICT.* "$1"/SND.* "$1"/SONG.* "$dir/" || return 1
    printf '\x03\x00\x05\x00\x20\x02\x05\x00\x01\x00\x44\xac\x0a\x00' > "$dir/SOUNDS.CFG"
    # The game window's remembered size stays in the folder: each run opens the default. So
    # does the game's cache (the input method's compose table), made by the first run.
    export XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache
    cd "$dir" || return 1
}
