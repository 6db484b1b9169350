#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The generator's check (kvra_gen --check) over the game folder: every figure of the data
# files keeps its mark, and the figures the content is held to are all printed: the sizes,
# the pinstripes of each picture, the round things at 4:3, the lamps lit against unlit, the
# menu's selection and fire, and the songs' loudness in the game's own mix. Then the check
# is shown to catch what it is there for: a board picture of two colours alternating row by
# row, and a menu song of silence after the alarm.
# Arguments: the game folder, the build folder.
set -u
game=$1 build=$2
gen=$build/tools/kvra_gen
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-content-XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# ---- The folder as built ------------------------------------------------------------------
if ! "$gen" --check "$game" >"$work/built.txt" 2>&1; then
    cat "$work/built.txt"
    fail "the built data files miss a mark"
fi
cat "$work/built.txt"
for figure in \
    'PICT\.7: [0-9.]* % row-alternating pixels' \
    'PICT\.1, red lamp: 61x51 pixels, 1\.00 as tall as wide at 4:3' \
    "PICT\.5, emblem's ring: .* as tall as wide at 4:3" \
    'PICT\.7, sun: .* as tall as wide at 4:3' \
    'PICT\.3, moon: .* as tall as wide at 4:3' \
    'PICT\.1, blue lamp lit: .* lit against unlit: contrast' \
    'PICT\.2: the selected label stands out most' \
    "PICT\.2: the fire in the cut-out letters" \
    'SND\.2 against SONG\.1: the alarm .* first 4 s' \
    'SONG\.2: the lead .* against the drums and bass' \
    'SONG\.3: the strings silent' \
    'SONG\.4: .* new material'; do
    grep -q "^  ok $figure" "$work/built.txt" || fail "no figure passed: $figure"
done
grep -q '^passed: 0 figures off the mark$' "$work/built.txt" || fail "no verdict"

# ---- Spoiled copies -----------------------------------------------------------------------
spoiled=$work/spoiled
mkdir "$spoiled"
cp "$game"/PICT.* "$game"/SND.* "$game"/SONG.* "$spoiled"/

# PICT.1 as pinstripes: every row the other of two colours, and no lamp left in it.
for ((row = 0; row < 100; row++)); do
    head -c 320 /dev/zero
    head -c 320 /dev/zero | tr '\0' '\121'
done >"$spoiled/PICT.1"
if "$gen" --check "$spoiled" >"$work/stripes.txt" 2>&1; then
    fail "a striped board passes the check"
fi
grep -q '^MISS PICT\.1: 100\.0 % row-alternating pixels' "$work/stripes.txt" ||
    fail "the striped board's pinstripes are not reported: $(grep PICT.1 "$work/stripes.txt")"
grep -q '^MISS PICT\.1, red lamp: not found' "$work/stripes.txt" ||
    fail "the board without lamps is not reported"
grep -q '^  ok PICT\.7:' "$work/stripes.txt" || fail "a picture not spoiled is reported"
grep -q '^FAILED: ' "$work/stripes.txt" || fail "no failed verdict"

# SONG.1 with every note gone from its patterns (the header, order and samples kept): the
# alarm towers over the silent opening.
cp "$game/PICT.1" "$spoiled/PICT.1"
patterns=$(od -An -tu1 -j952 -N128 "$game/SONG.1" | tr -s ' ' '\n' | sort -n | tail -1)
{
    head -c 1084 "$game/SONG.1"
    head -c $(((patterns + 1) * 1024)) /dev/zero
    tail -c +$((1084 + (patterns + 1) * 1024 + 1)) "$game/SONG.1"
} >"$spoiled/SONG.1"
if "$gen" --check "$spoiled" >"$work/silent.txt" 2>&1; then
    fail "a silent menu song passes the check"
fi
grep -q '^MISS SND\.2 against SONG\.1: the alarm' "$work/silent.txt" ||
    fail "the alarm over a silent song is not reported: $(grep 'SND.2' "$work/silent.txt")"

# A file of another size stops the check before its figures.
head -c 7000 "$game/PICT.2" >"$spoiled/PICT.2"
if "$gen" --check "$spoiled" >"$work/short.txt" 2>&1; then
    fail "a short menu picture passes the check"
fi
grep -q '^MISS PICT\.2: 7000 bytes (exactly 7029)' "$work/short.txt" ||
    fail "the short file is not reported"
exit $failed
