#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The licence lines: `reuse lint` finds every file of the source with its copyright and
# licence (an SPDX header, or .reuse/dep5 for a file that cannot hold a comment) and each
# licence named in LICENSES/; a file without its lines is named, with the command that gives
# them. LICENSE is the project's licence's text. Skipped outside a git checkout, where reuse
# would not know the build folders for what they are.
# Arguments: the game folder, the build folder.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v reuse >/dev/null || { echo "licences: reuse is not installed"; exit 1; }
git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    { echo "licences: skipped, the source is not a git checkout"; exit 77; }

failed=0
cmp -s "$here/LICENSE" "$here/LICENSES/GPL-2.0-or-later.txt" ||
    { echo "FAIL: LICENSE is not the text of LICENSES/GPL-2.0-or-later.txt"; failed=1; }
report=$(cd "$here" && reuse lint 2>&1) && exit $failed
# The files of reuse's lists of files without copyright or licence lines.
lacking=$(printf '%s\n' "$report" | awk '
    /^The following files have no / { list = 1; next }
    list && /^\* / { print substr($0, 3); next }
    { list = 0 }' | sort -u)
if [ -n "$lacking" ]; then
    echo "FAIL: these files lack their SPDX copyright or licence line:"
    printf "%s\n" "$lacking" | sed "s/^/    /"
    echo "Give each its lines with"
    echo "    reuse annotate --copyright 'The Kalvo Valley Reactor Alert developers' \\"
    echo "        --year 2026-2027 --license GPL-2.0-or-later FILE..."
    echo "(with --style python where reuse does not know the kind of file; a file that cannot"
    echo "hold a comment is named in .reuse/dep5)."
fi
echo "reuse lint:"
printf '%s\n' "$report" | sed -n '/^# SUMMARY/,$p'
exit 1
