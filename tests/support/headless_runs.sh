#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# A fixed set of headless runs, rendered into a folder: each run's trace, its sound
# (KVRA_AUDIO) and the files it leaves. Two builds' folders compared with `cmp` show that a
# change to the machine's waits or the window host left the headless runs as they were:
#   headless_runs.sh BUILD_A OUT_A; headless_runs.sh BUILD_B OUT_B; diff -r OUT_A OUT_B
# The runs: the menu with a card's song (and shots of its fire), a played game (lost after a few lamps, a name
# entered), the hall of fame, setup choosing a card, a record of a game replayed, and a game
# played by taps.
set -u
build=$(cd "${1:?usage: headless_runs.sh BUILD OUT}" && pwd) || exit 1
out=${2:?usage: headless_runs.sh BUILD OUT}
mkdir -p "$out" && out=$(cd "$out" && pwd) || exit 1
game=$build/game
menu='until-dac 16 0 0 63 30000
wait 200
'
quit='key Down
key Down
key Right
key Enter
'
run() {  # $1 name, $2 program, $3 script, then more of the environment
    local program=$2 folder=$out/$1
    rm -rf "$folder" && mkdir -p "$folder/files" || return 1
    cp "$game"/PICT.* "$game"/SND.* "$game"/SONG.* "$folder/files/"
    printf '\x03\x00\x05\x00\x20\x02\x05\x00\x01\x00\x44\xac\x0a\x00' >"$folder/files/SOUNDS.CFG"
    printf '%s' "$3" >"$folder/script"
    (cd "$folder/files" && env -i PATH="$PATH" KVRA_HOST=headless KVRA_KEYS="$folder/script" \
        KVRA_TRACE="$folder/trace" KVRA_AUDIO="$folder/audio.wav" "${@:4}" \
        timeout 300 "$game/$program" </dev/null >"$folder/out" 2>"$folder/err")
    echo "$?" >"$folder/status"
    # The data files are the build's; only what the run wrote is compared.
    rm -f "$folder/files"/PICT.* "$folder/files"/SND.* "$folder/files"/SONG.*
}
run menu kvra "${menu}shot fire1.png
wait 15
shot fire2.png
wait 3000
shot fire3.png
wait 9000
shot fire4.png
close
"
lamps='on-dac 1 63 0 0 key a
on-dac 21 0 63 0 key s
on-dac 41 0 0 63 key d
on-dac 61 63 63 0 key f
'
taps='on-dac 1 63 0 0 tap 44 130
on-dac 21 0 63 0 tap 121 130
on-dac 41 0 0 63 tap 198 130
on-dac 61 63 63 0 tap 275 130
'
# A game played by the lamps for a while, then a wrong press, the game's end
# answered, keys for the hall of fame, and the window closed.
game() {  # $1 the rules that play, $2 the wrong press, $3 the name
    printf '%s' "${menu}key Enter
until-pixel 65 66 225 5000
${1}wait 9000
rules-off
$2
wait 12000
key Enter
wait 500
key Space
wait 500
type $3
key Enter
wait 3000
key Space
wait 5000
close
"
}
run game kvra "$(game "$lamps" 'key Enter' perf)" KVRA_CLOCK=12:34:56.78
run hall kvra "${menu}key Down
key Down
key Down
key Enter
until-pixel 53 42 1 5000
wait 3000
key Space
until-dac 32 0 0 63 5000
wait 300
key Up
key Up
key Up
wait 100
$quit"
run setup setup "wait 500
key Down
key Enter
wait 300
key Enter
wait 300
key Enter
wait 300
key Enter
wait 500
key Esc
wait 300
key Esc
"
run record kvra "$(game "$lamps" 'key Enter' rec)" KVRA_CLOCK=12:00:00.00 \
    KVRA_RECORD="$out/record.rec"
mv "$out/record.rec" "$out/record/record.rec" 2>/dev/null
run replay kvra "$(cat "$out/record/record.rec" 2>/dev/null)"
run tap kvra "$(game "$taps" 'tap 160 100' tap)" KVRA_CLOCK=12:34:56.78
# What a build folder's path would put into the files: none is expected, but say so.
grep -rl "$build" "$out" 2>/dev/null | sed 's/^/note: the build path is in /'
for f in "$out"/*/status; do printf '%s %s\n' "$(basename "$(dirname "$f")")" "$(cat "$f")"; done
