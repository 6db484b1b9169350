#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# make lint: the checkers of every language the project is written in, over the files of the
# source tree itself (tests/support/sources.sh finds them): clang-format's check of the C++
# and JavaScript (the format check of the test suite), shellcheck at its default severity
# over every shell script (settings in .shellcheckrc), and eslint's recommended rules over
# the JavaScript (settings in .eslintrc.json). Each checker runs even when one before it
# found something; a missing checker is a failure.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/support/sources.sh
source "$here/tests/support/sources.sh"
status=0

bash tests/shell/format_check.sh || status=1

if ! command -v shellcheck >/dev/null; then
    echo "shellcheck: not installed ('bash scripts/deps.sh test' installs it)"
    status=1
elif shellcheck --format gcc "${shell_scripts[@]}"; then
    echo "shellcheck: all ${#shell_scripts[@]} shell scripts are clean"
else
    status=1
fi

mapfile -t javascript < <(printf '%s\n' "${sources[@]}" | grep -E '\.m?js$')
if ! command -v eslint >/dev/null; then
    echo "eslint: not installed ('bash scripts/deps.sh test' installs it)"
    status=1
# Debian's eslint finds its modules in Debian's node folder, which a node from elsewhere
# does not search by itself.
elif NODE_PATH=/usr/share/nodejs eslint --format unix --max-warnings 0 \
    --report-unused-disable-directives "${javascript[@]}"; then
    echo "eslint: all ${#javascript[@]} JavaScript files are clean"
else
    status=1
fi
exit "$status"
