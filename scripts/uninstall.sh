#!/usr/bin/env bash
# Removes what `make install` put under PREFIX (in DESTDIR): the list of files comes from an
# install of the same build into a scratch folder, so only the game's own files are removed,
# also when the first install's record is gone. The players' own game folders are kept.
#
# Usage: scripts/uninstall.sh BUILD PREFIX [DESTDIR]
set -eu
build=${1:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
prefix=${2:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
destdir=${3:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
removed=0
while IFS= read -r -d '' file; do
    relative=${file#"$scratch"}
    target=$destdir$relative
    if [ -e "$target" ] || [ -L "$target" ]; then
        rm -f "$target"
        removed=$((removed + 1))
    fi
done < <(find "$scratch" ! -type d -print0)
# The folders that only the game fills.
for dir in lib/kvra share/kvra share/doc/kvra; do
    rmdir "$destdir$prefix/$dir" 2>/dev/null || true
done
echo "Removed $removed files of the game from $destdir$prefix"
