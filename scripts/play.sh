#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs the game in its folder; a folder without SOUNDS.CFG gets the setup dialog first.
set -eu
cd "$1"
[ -f SOUNDS.CFG ] || ./setup
[ -f SOUNDS.CFG ] || { echo "No SOUNDS.CFG was saved; run ./play (or make play) again to choose a sound card."; exit 1; }
exec ./kvra
