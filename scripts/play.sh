#!/usr/bin/env bash
# Runs the game in its folder; a folder without SOUNDS.CFG gets the setup dialog first.
set -eu
cd "$1"
if [ ! -f SOUNDS.CFG ]; then
    if [ -x ./setup ]; then
        ./setup
    else
        printf '\x04\x00\x01\x00\xff\xff\xff\xff\xff\xff\x44\xac\x00\x00' > SOUNDS.CFG
        echo "No setup program yet: wrote a SOUNDS.CFG for no sound card."
    fi
fi
[ -f SOUNDS.CFG ] || { echo "No SOUNDS.CFG was saved; run ./play (or make play) again to choose a sound card."; exit 1; }
exec ./kvra
