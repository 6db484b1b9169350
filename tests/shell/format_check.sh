#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# All C++ and JavaScript code of the project is formatted with its .clang-format. The files
# come from the source tree itself (no git needed); finding none, or no clang-format, is a
# failure. make lint runs this too.
set -u
# shellcheck source=../support/sources.sh
source "$(dirname "$0")/../support/sources.sh"
command -v clang-format >/dev/null || { echo "format check: clang-format is not installed"; exit 1; }
# One run over them all, which is quick; only when it finds something, one run a file to
# name each.
if ! clang-format --dry-run -Werror "${sources[@]}" >/dev/null 2>&1; then
    bad=()
    for f in "${sources[@]}"; do
        clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
    done
    if [ ${#bad[@]} -eq 0 ]; then
        echo "format check: clang-format fails on the files together:"
        clang-format --dry-run -Werror "${sources[@]}" 2>&1 | tail -n 20
        exit 1
    fi
    echo "format check: not formatted (run clang-format -i on them):"
    printf '%s\n' "${bad[@]}"
    exit 1
fi
echo "format check: all ${#sources[@]} source files are formatted"
