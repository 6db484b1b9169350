#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Every test: unit, scenario, the shell tests (the windows under Xvfb among them), the page
# in Chromium (when the web toolchain is installed), then the whole suite once more built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets over their
# seeds and a bounded number of new inputs (both left out when ASAN-BUILD is empty). Each
# suite has a temporary folder of its own, which must be empty again afterwards: a test
# that leaves files behind fails the run.
#
# Usage: scripts/test.sh BUILD ASAN-BUILD FUZZ-BUILD JOBS CMAKE-FLAGS
set -eu
build=$1 asan=$2 fuzz=$3 jobs=$4 flags=$5

# Runs ctest in a build folder with TMPDIR set to a fresh folder that others (the tests'
# unprivileged user) may enter, and checks that the tests took everything away again.
run_suite() {
    local tmp status=0
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvra-tests-XXXXXX")
    chmod 1777 "$tmp"
    (cd "$1" && TMPDIR=$tmp ctest --output-on-failure --no-tests=error -j "$jobs") || status=$?
    if [ -n "$(ls -A "$tmp")" ]; then
        echo "The tests left files in the temporary folder:" >&2
        ls -A "$tmp" | head -20 >&2
        status=1
    fi
    rm -rf "$tmp"
    return $status
}

echo "== tests =="
run_suite "$build"
echo "== tests in the browser =="
if command -v emcc >/dev/null && [ -x /usr/bin/chromium ] && [ -d tests/web/node_modules/puppeteer-core ]; then
    bash scripts/web.sh "$build" "$jobs"
    KVRA_WEB_SITE="$build/web" KVRA_GAME_DIR="$build/game" node --test tests/web/
else
    echo "skipped: the web toolchain is not installed ('bash scripts/deps.sh web' installs it)"
fi
[ -n "$asan" ] || exit 0
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
bash "$(dirname "$0")/build.sh" "$asan" "$jobs" "$flags -DKVRA_SANITIZE=ON"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$asan"
echo "== fuzz targets =="
bash scripts/fuzz.sh build "$fuzz" "$jobs" "$flags"
(cd "$fuzz" && ctest --output-on-failure --no-tests=error -j "$jobs")
