#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The man pages as an install makes them, here under a prefix of its own (/opt/kvra): they
# name that install's folders and no other's, hold only ASCII (the Finnish letters as groff
# escapes, so groff needs no preconv), are clean under groff's warnings and mandoc's lint,
# and whatis lists each page once.
# Arguments: the game folder, the build folder.
set -u
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-man-XXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in groff mandoc lexgrog; do
    command -v $tool >/dev/null || { echo "man pages: $tool is not installed"; exit 1; }
done
DESTDIR=$work/root cmake --install "$build" --prefix /opt/kvra >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
pages=$work/root/opt/kvra/share/man/man6
names=""
for page in kvra.6 kvra-setup.6; do
    [ -f "$pages/$page" ] || { fail "$page is not installed"; continue; }
    ! LC_ALL=C grep -n '[^ -~]' "$pages/$page" || fail "$page holds more than ASCII"
    messages=$(groff -ww -man -z "$pages/$page" 2>&1; mandoc -Tlint "$pages/$page" 2>&1)
    [ -z "$messages" ] || fail "$page: $messages"
    # lexgrog prints the page's whatis line: "FILE: "NAME, NAME - what it is"".
    names+=$(lexgrog "$pages/$page" | sed 's/^[^"]*"//; s/ - .*//; s/, /\n/g')$'\n'
    grep -q -e /usr/share/kvra -e /usr/share/games/kvra -e /usr/local "$pages/$page" &&
        fail "$page names the folders of another install"
done
{ grep -q "^\.I /opt/kvra/share/kvra/$" "$pages/kvra.6" && grep -q "^\.I /opt/kvra/lib/kvra/$" "$pages/kvra.6"; } ||
    fail "kvra.6 does not name the install's data and program folders"
grep -q "^\.I /opt/kvra/lib/kvra/setup$" "$pages/kvra-setup.6" ||
    fail "kvra-setup.6 does not name the install's setup program"
[ "$(printf '%s' "$names" | sort | uniq -d)" = "" ] || fail "whatis lists a name twice: $names"
[ "$(printf '%s' "$names" | sort | tr '\n' ' ')" = "kvra kvra-setup " ] || fail "whatis lists: $names"

[ $failed -eq 0 ] && echo "man pages: the install's folders, ASCII, groff and mandoc clean, whatis once each"
exit $failed
