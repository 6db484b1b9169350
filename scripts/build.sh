#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Configures and builds: CMake's configure output goes to a log in the build folder, shown
# when it fails; the build shows its progress and keeps a copy of it in the build folder.
#
# Usage: scripts/build.sh BUILD JOBS CMAKE-FLAGS [TARGET ...] (no target: everything)
set -eu
build=${1:?usage: build.sh BUILD JOBS CMAKE-FLAGS [TARGET ...]}
jobs=$2
read -r -a flags <<<"$3"
shift 3
here=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build"
if ! cmake -S "$here" -B "$build" "${flags[@]}" >"$build/configure.log" 2>&1; then
    tail -n 20 "$build/configure.log" >&2
    echo "Configuring the build failed; the log is $build/configure.log" >&2
    exit 1
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
# make inside CMake's build would otherwise say which folder it enters and leaves.
export MAKEFLAGS="${MAKEFLAGS:-} --no-print-directory"
set -o pipefail
if ! cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | tee "$build/build.log"; then
    echo "The build failed; its output is in $build/build.log" >&2
    exit 1
fi
