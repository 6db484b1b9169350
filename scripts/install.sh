#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# `make install` and `make uninstall` of a build under PREFIX (in DESTDIR). Both start from an
# install of the same build into a scratch folder, which lists the install's files and
# folders, so that only the game's own are touched, also when an earlier install's record is
# gone.
#   install    installs, and notes in the build folder which folders the install made
#   uninstall  removes the game's files, then the folders that install made once they are
#              empty, deepest first (without the note, the game's own folders only); never
#              a folder that was there before, nor the players' own game folders
#
# Usage: scripts/install.sh install|uninstall BUILD PREFIX [DESTDIR]
set -eu
usage="usage: install.sh install|uninstall BUILD PREFIX [DESTDIR]"
action=${1:?$usage}
build=${2:?$usage}
prefix=${3:?$usage}
destdir=${4:-}
record=$build/installed-folders

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null

Install() {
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
}

Uninstall() {
    removed=0
    while IFS= read -r -d '' file; do
        relative=${file#"$scratch"}
        target=$destdir$relative
        if [ -e "$target" ] || [ -L "$target" ]; then
            rm -f "$target"
            removed=$((removed + 1))
        fi
    done < <(find "$scratch" ! -type d -print0)

    # The folders to take away: those the install made for this DESTDIR and PREFIX (the
    # prefix's folder and those above it too, where the install made them), and the game's
    # own (each folder of the install whose path names the game), which nothing else fills.
    root=$destdir$prefix
    candidates=()
    if [ -f "$record" ]; then
        while IFS= read -r dir; do
            case $root/ in "$dir"/*) candidates+=("$dir") ;; esac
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
}

case $action in
    install) Install ;;
    uninstall) Uninstall ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
