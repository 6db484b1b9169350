#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Benchmarks: runs every bench/*.sh with the build folder and prints their figures.
# Usage: scripts/bench.sh BUILD
set -u
build=$(cd "${1:?usage: bench.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for script in "$here"/bench/*.sh; do
    [ -e "$script" ] || continue
    echo "== $(basename "$script" .sh) =="
    bash "$script" "$build" || status=1
done
exit $status
