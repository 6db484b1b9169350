#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The layers' header boundaries: SDL's headers are included only in platform/, the module
# library's only in sound/, and the programs' own code (game/, graphics/, sound/, setup/,
# tools/) reaches the stand-in PC only through platform/pc.h (and the kit through
# platform/audio.h); the machine's inside and the backends are the platform's alone. The
# data generator may also draw the windows' icon (platform/icon.h), which it writes at the
# desktop's sizes for installing. The files come from the source tree itself (no git needed).
set -u
# shellcheck source=../support/sources.sh
source "$(dirname "$0")/../support/sources.sh"
fail=0
report() {
    echo "header boundary: $1:"
    local line
    while IFS= read -r line; do echo "  $line"; done <<<"$2"
    fail=1
}
cpp=$(printf '%s\n' "${sources[@]}" | grep -E '\.(cpp|h)$')
sdl=$(echo "$cpp" | grep -v '^platform/' | xargs grep -nE '^\s*#\s*include\s*[<"]SDL[^>"]*[>"]' 2>/dev/null)
[ -z "$sdl" ] || report "an SDL header outside platform/" "$sdl"
xmp=$(echo "$cpp" | grep -v '^sound/' | xargs grep -nE '^\s*#\s*include\s*[<"]xmp\.h[>"]' 2>/dev/null)
[ -z "$xmp" ] || report "the module library's header outside sound/" "$xmp"
inside=$(echo "$cpp" | grep -E '^(game|graphics|sound|setup|tools)/' |
    xargs grep -nE '^\s*#\s*include\s*"platform/' 2>/dev/null |
    grep -vE '#\s*include\s*"platform/pc\.h"' |
    grep -vE '^tools/[^:]*:[0-9]+:\s*#\s*include\s*"platform/icon\.h"' |
    grep -vE '^sound/[^:]*:[0-9]+:\s*#\s*include\s*"platform/audio\.h"')
[ -z "$inside" ] || report "a platform header other than pc.h (audio.h for the kit) in the programs' code" "$inside"
[ "$fail" -eq 0 ] && echo "header boundary: SDL only in platform/, the module library only in sound/, the programs through pc.h"
exit "$fail"
