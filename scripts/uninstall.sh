#!/usr/bin/env bash
# Removes what `make install` put under PREFIX (in DESTDIR): the list of files comes from an
# install of the same build into a scratch folder, so only the game's own files are removed,
# also when the first install's record is gone. Then the folders that install made (noted in
# the build folder by scripts/install.sh) go once they are empty, deepest first; without that
# note, the game's own folders only. The players' own game folders are kept.
#
# Usage: scripts/uninstall.sh BUILD PREFIX [DESTDIR]
set -eu
build=${1:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
prefix=${2:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
destdir=${3:-}
record=$build/installed-folders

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

# The folders to take away: those the install made under this DESTDIR and PREFIX, and the
# game's own (every folder of the install whose path names the game), which nothing else fills.
root=$destdir$prefix
candidates=()
if [ -f "$record" ]; then
    while IFS= read -r dir; do
        case $dir in "$root"/*) candidates+=("$dir") ;; esac
    done <"$record"
fi
while IFS= read -r -d '' dir; do
    relative=${dir#"$scratch$prefix"}
    case $relative in */kvra | */kvra/*) candidates+=("$root$relative") ;; esac
done < <(find "$scratch$prefix" -mindepth 1 -type d -print0)
folders=0
# Deepest first, so that a folder emptied by its subfolders' going goes too.
while IFS= read -r dir; do
    if rmdir "$dir" 2>/dev/null; then folders=$((folders + 1)); fi
done < <([ ${#candidates[@]} -eq 0 ] || printf '%s\n' "${candidates[@]}" |
    awk '{ print gsub("/", "/") "\t" $0 }' | sort -rn -k1,1 | cut -f2- | uniq)
# The note keeps the folders that are still there: something else fills them, or they
# belong to another install.
if [ -f "$record" ]; then
    while IFS= read -r dir; do
        [ -d "$dir" ] && printf '%s\n' "$dir"
    done <"$record" >"$record.new" || true
    mv "$record.new" "$record"
    [ -s "$record" ] || rm -f "$record"
fi
echo "Removed $removed files and $folders folders of the game from $destdir$prefix"
