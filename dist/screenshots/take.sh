#!/bin/sh

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Takes the software centres' screenshots with the game itself: setup saves No Sound and the
# game plays shots.keys on the headless host, in a scratch game folder that holds links to
# the data files; each shot is then scaled as the window shows it.
#
# Usage: take.sh GAME-FOLDER SCALER OUT-FOLDER
set -eu
game=$1 scaler=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$out/.game
rm -rf "$work"
mkdir -p "$work"
for file in "$game"/PICT.* "$game"/SND.* "$game"/SONG.*; do
    ln -s "$file" "$work/"
done
run() {  # program, script: the run's output is shown only when it fails
    # A clean environment: none of the builder's KVRA_ variables changes the run.
    if ! (cd "$work" && env -i PATH="$PATH" HOME="$work" KVRA_HOST=headless KVRA_CARDS=none \
        KVRA_KEYS="$2" "$game/$1" >log 2>&1); then
        cat "$work/log" >&2
        echo "take.sh: $1 did not run its script $2 to the end" >&2
        exit 1
    fi
}
echo "key Enter" >"$work/setup.keys"
run setup "$work/setup.keys"
run kvra "$here/shots.keys"
for shot in menu story board; do
    "$scaler" "$work/$shot.png" "$out/$shot.png" 1280 960
done
rm -rf "$work"
