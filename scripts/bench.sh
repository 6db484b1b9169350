#!/usr/bin/env bash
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
