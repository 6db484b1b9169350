#!/usr/bin/env bash
# Runs the game in its folder; a folder without SOUNDS.CFG gets the setup dialog first.
set -eu
cd "$1"
[ -f SOUNDS.CFG ] || ./setup
[ -f SOUNDS.CFG ] || { echo "No SOUNDS.CFG was saved; run ./play (or make play) again to choose a sound card."; exit 1; }
exec ./kvra
