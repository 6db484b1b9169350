#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The fuzz build and its runs.
#   fuzz.sh build FOLDER JOBS "CMAKE FLAGS"   configures and builds the fuzz targets (clang)
#   fuzz.sh run FOLDER SECONDS                 runs each target for SECONDS from a random seed
# A run keeps the new inputs it found in FOLDER/fuzz/corpus/<target> for the next one; an
# input that breaks a target is written to FOLDER/fuzz/artifacts and ends the run with a
# failure. Put such an input in tests/fuzz/regressions/<target> once its fault is mended.
set -eu
mode=$1 folder=$2
cd "$(dirname "$0")/.."
case "$mode" in
build)
    jobs=$3 flags=$4
    compiler=$(command -v clang++-14 || command -v clang++ || true)
    [ -n "$compiler" ] || { echo "fuzz: clang++ is not installed (make deps installs it)" >&2; exit 1; }
    # With the main build's flags, -Werror in CI among them: clang finds some things that
    # GCC does not (a local that hides a file's variable).
    bash scripts/build.sh "$folder" "$jobs" \
        "$flags -DKVRA_FUZZ=ON -DCMAKE_CXX_COMPILER=$compiler" fuzz
    ;;
run)
    seconds=$3
    failed=0
    while read -r name binary options; do
        echo "== fuzz_$name for $seconds s =="
        # shellcheck disable=SC2086
        if ! bash tests/fuzz/run.sh --keep "$binary" "$folder/fuzz/seeds/$name" \
            "tests/fuzz/regressions/$name" "$folder/fuzz/corpus/$name" "$folder/fuzz/artifacts" \
            $options -max_total_time="$seconds" >"$folder/fuzz/$name.log" 2>&1; then
            echo "fuzz_$name broke: see $folder/fuzz/$name.log and $folder/fuzz/artifacts"
            failed=1
        fi
        grep -E "^(Done|stat::number_of_executed_units)" "$folder/fuzz/$name.log" || true
    done <"$folder/fuzz/targets"
    exit "$failed"
    ;;
*)
    echo "usage: fuzz.sh build FOLDER JOBS FLAGS | fuzz.sh run FOLDER SECONDS" >&2
    exit 2
    ;;
esac
