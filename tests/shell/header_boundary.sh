#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The layers' header boundaries: SDL's headers are included only by the hosts that use SDL
# (platform/hosts/sdl/ and the audio device they share, platform/hosts/sdlaudio/), the
# module library's only in sound/, and the programs' own code (game/, graphics/, sound/,
# setup/, tools/) reaches the stand-in PC only through platform/pc.h (and the kit through
# platform/machine/audio.h). The data generator may also draw the windows' icon
# (platform/hosts/shared/icon.h), which it writes at the desktop's sizes for installing.
# Inside platform/, arrows run from the hosts to the machine only: no machine file includes
# a host's header, no host includes a sibling host's, and the hosts' shared pieces include
# no host's; only the host table (platform/hosts/hosts.cpp) names every host. The files come
# from the source tree itself (no git needed).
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
# The includes of the files in `files` (one a line) that match the pattern: FILE:LINE: text.
includes() {
    local files=$1 pattern=$2
    [ -n "$files" ] || return 0
    echo "$files" | xargs grep -nE "^\s*#\s*include\s*$pattern" 2>/dev/null
}
cpp=$(printf '%s\n' "${sources[@]}" | grep -E '\.(cpp|h)$')

sdl=$(includes "$(echo "$cpp" | grep -vE '^platform/hosts/(sdl|sdlaudio)/')" '[<"]SDL[^>"]*[>"]')
[ -z "$sdl" ] || report "an SDL header outside the SDL hosts" "$sdl"
xmp=$(includes "$(echo "$cpp" | grep -v '^sound/')" '[<"]xmp\.h[>"]')
[ -z "$xmp" ] || report "the module library's header outside sound/" "$xmp"
inside=$(includes "$(echo "$cpp" | grep -E '^(game|graphics|sound|setup|tools)/')" '"platform/' |
    grep -vE '#\s*include\s*"platform/pc\.h"' |
    grep -vE '^tools/[^:]*:[0-9]+:\s*#\s*include\s*"platform/hosts/shared/icon\.h"' |
    grep -vE '^sound/[^:]*:[0-9]+:\s*#\s*include\s*"platform/machine/audio\.h"')
[ -z "$inside" ] || report "a platform header other than pc.h (audio.h for the kit) in the programs' code" "$inside"

machine=$(includes "$(echo "$cpp" | grep -E '^platform/(machine/|[^/]*$)')" '"platform/hosts/')
[ -z "$machine" ] || report "a host's header in the machine" "$machine"
hosts="sdl web headless terminal"
sibling=""
for host in $hosts; do
    others=$(echo "$hosts" | tr ' ' '\n' | grep -vx "$host" | paste -sd'|')
    found=$(includes "$(echo "$cpp" | grep "^platform/hosts/$host/")" "\"platform/hosts/($others)/")
    sibling+=${found:+$found$'\n'}
done
[ -z "$sibling" ] || report "a sibling host's header in a host" "${sibling%$'\n'}"
shared=$(includes "$(echo "$cpp" | grep -E '^platform/hosts/(shared|sdlaudio)/')" \
    "\"platform/hosts/($(echo "$hosts" | tr ' ' '|'))/")
[ -z "$shared" ] || report "a host's header in the hosts' shared pieces" "$shared"

[ "$fail" -eq 0 ] && echo "header boundary: SDL only in its hosts, the module library only in sound/, the programs through pc.h, the hosts toward the machine and never a sibling"
exit "$fail"
