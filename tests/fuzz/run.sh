#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs one fuzz target over its seeds and the inputs that once broke it, then on new inputs.
#   run.sh [--keep] TARGET SEEDS REGRESSIONS NEW ARTIFACTS [libFuzzer options ...]
# New inputs worth keeping go to NEW, made afresh unless --keep (make fuzz keeps them from
# run to run); an input that breaks the target is written to ARTIFACTS, and the run fails.
set -eu
keep=0
if [ "${1:-}" = --keep ]; then keep=1; shift; fi
# Whole paths: a target works in a scratch folder of its own.
target=$(realpath -m "$1") seeds=$(realpath -m "$2") regressions=$(realpath -m "$3")
new=$(realpath -m "$4") artifacts=$(realpath -m "$5")
shift 5
[ "$keep" = 1 ] || rm -rf "$new"
mkdir -p "$new" "$artifacts"
corpora=("$new" "$seeds")
[ -d "$regressions" ] && corpora+=("$regressions")
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$target" -artifact_prefix="$artifacts/$(basename "$target")-" -print_final_stats=1 \
    "$@" "${corpora[@]}"
