#!/usr/bin/env bash
# Installs a build under PREFIX (in DESTDIR), and notes in the build folder which folders the
# install made, so that the uninstall removes those again once they are empty, and never one
# that was there before.
#
# Usage: scripts/install.sh BUILD PREFIX [DESTDIR]
set -eu
build=${1:?usage: install.sh BUILD PREFIX [DESTDIR]}
prefix=${2:?usage: install.sh BUILD PREFIX [DESTDIR]}
destdir=${3:-}
record=$build/installed-folders

# The folders of the install, from an install of the same build into a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
made=()
while IFS= read -r -d '' dir; do
    target=$destdir${dir#"$scratch"}
    [ -d "$target" ] || made+=("$target")
done < <(find "$scratch" -mindepth 1 -type d -print0)

if ! DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$build/install.log" 2>&1; then
    cat "$build/install.log"
    echo "Installing failed." >&2
    exit 1
fi
if [ ${#made[@]} -gt 0 ]; then
    { [ -f "$record" ] && cat "$record"; printf '%s\n' "${made[@]}"; } | sort -u >"$record.new"
    mv "$record.new" "$record"
fi
