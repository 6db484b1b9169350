#!/usr/bin/env bash
# Every test: unit, scenario, the shell tests (the window under Xvfb among them), then the
# whole suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer (unless
# the second folder is empty). Each run has a temporary folder of its own, which must be
# empty again afterwards: a test that leaves files behind fails the run.
#
# Usage: scripts/test.sh BUILD ASAN-BUILD JOBS CMAKE-FLAGS
set -eu
build=$1 asan=$2 jobs=$3 flags=$4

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
[ -n "$asan" ] || exit 0
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
bash "$(dirname "$0")/build.sh" "$asan" "$jobs" "$flags -DKVRA_SANITIZE=ON"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$asan"
