#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The song files checked by the independent module player: openmpt123 must take each
# SONG.* in the game folder as a 4-channel "M.K." module without a warning and report a
# length of at least a minute.
# Usage: modules_check.sh GAME-FOLDER BUILD-FOLDER
set -u
game=${1:?usage: modules_check.sh GAME-FOLDER BUILD-FOLDER}

if ! command -v openmpt123 >/dev/null; then
    echo "modules_check: openmpt123 is not installed" >&2
    exit 1
fi

failed=0
fail() {
    echo "modules_check: $1: $2" >&2
    failed=1
}

for n in 1 2 3 4; do
    song="$game/SONG.$n"
    if [[ ! -f $song ]]; then
        fail "SONG.$n" "missing"
        continue
    fi
    # --info loads the module and reports it without playing a note.
    if ! info=$(openmpt123 --info -- "$song" 2>&1); then
        fail "SONG.$n" "openmpt123 failed: $(tail -n 3 <<<"$info")"
        continue
    fi
    if grep -qi 'warn' <<<"$info"; then
        fail "SONG.$n" "warnings while loading: $(grep -i -A3 'warn' <<<"$info")"
    fi
    grep -q '^Type\.*: mod .*M\.K\.' <<<"$info" || fail "SONG.$n" "not read as an M.K. module"
    grep -q '^Channels\.*: 4$' <<<"$info" || fail "SONG.$n" "not 4 channels"
    duration=$(sed -n 's/^Duration\.*: *//p' <<<"$info")
    # MM:SS.mmm, or HH:MM:SS.mmm for very long songs.
    seconds=$(awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%d", s }' \
        <<<"$duration")
    if [[ -z $duration || -z $seconds ]]; then
        fail "SONG.$n" "no duration reported"
    elif ((seconds < 60)); then
        fail "SONG.$n" "plays only $duration before it loops"
    else
        echo "SONG.$n: $duration"
    fi
done
exit $failed
