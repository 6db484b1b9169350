#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Every test: unit, scenario, the shell tests (the windows under Xvfb among them), the page
# in Chromium (when the web toolchain is installed), then the whole suite once more built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets over their
# seeds and a bounded number of new inputs (both left out when ASAN-BUILD is empty). Each
# suite has a temporary folder of its own, which must be empty again afterwards: a test
# that leaves files behind fails the run. A suite that fails does not stop the others; the
# run ends with a line for each suite and one for them all, "N passed, N failed" (a suite
# that cannot be built or run counts as one failed test).
#
# The suites run side by side where they can, since most of the tests wait on real time
# (windows, the page, the package's builds) and leave the processors idle: the page's build
# and its browser tests, and the sanitizer and fuzz builds, go on in the background while
# the first suite runs, each suite's output kept and shown whole once it is done. The
# builds run in the scheduler's idle class (chrt --idle), so that they take only what the
# tests leave and a test that runs in real time (a window waiting for its window manager)
# is not held up by them; the page's tests themselves wait until the first suite is done,
# since a browser beside the window tests would be.
#
# Usage: scripts/test.sh BUILD ASAN-BUILD FUZZ-BUILD JOBS CMAKE-FLAGS
set -u
build=$1 asan=$2 fuzz=$3 jobs=$4 flags=$5
summary=() passed=0 failed=0 skipped=0
lanes=$(mktemp -d "${TMPDIR:-/tmp}/kvra-lanes-XXXXXX")
trap 'rm -rf "$lanes"' EXIT

# Adds a suite to the summary: its name, its runner's exit status, and "PASSED FAILED
# SKIPPED" from the runner's own report (empty when it made none). A runner that failed
# without a failed test (it could not start, found no tests, or the tests left files
# behind) counts as one failed test, so that the closing line never hides a failure.
count() {
    local name=$1 status=$2 p f s line
    read -r p f s <<<"${3:-0 0 0}"
    [ "$status" -eq 0 ] || [ "$f" -gt 0 ] || f=1
    line="$name: $p passed, $f failed"
    [ "$s" -eq 0 ] || line+=", $s skipped"
    summary+=("$line")
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
}

# Runs ctest in a build folder with TMPDIR set to a fresh folder that others (the tests'
# unprivileged user) may enter, checks that the tests took everything away again, and
# counts the suite from ctest's own summary (kept with the whole output in ctest.log).
run_suite() {
    local name=$1 folder=$2 tmp status log=$2/ctest.log
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvra-tests-XXXXXX")
    chmod 1777 "$tmp"
    (cd "$folder" && TMPDIR=$tmp ctest --output-on-failure --no-tests=error -j "$jobs") 2>&1 |
        tee "$log"
    status=${PIPESTATUS[0]}
    if [ -n "$(find "$tmp" -mindepth 1 -maxdepth 1 -print -quit)" ]; then
        echo "The tests left files in the temporary folder:" >&2
        find "$tmp" -mindepth 1 -maxdepth 1 -printf '%f\n' | head -20 >&2
        status=1
    fi
    rm -rf "$tmp"
    # "N% tests passed, F tests failed out of T": T holds the skipped tests (listed after
    # it), which ctest counts as passed, and not the disabled ones.
    count "$name" "$status" "$(awk '/tests passed, .* tests failed out of/ { f = $4; t = $NF }
        /\(Skipped\)$/ { s++ } /\(Disabled\)$/ { d++ }
        END { if (t != "") print t - f - s, f, s + d }' "$log")"
}

# The page's tests under node's runner: its own report on the screen, and TAP in a file for
# the figures (a cancelled test is a failed one); "STATUS PASSED FAILED SKIPPED" goes to
# $lanes/browser.result.
run_browser() {
    local tap=$build/web-tests.tap status
    rm -f "$tap"
    KVRA_WEB_SITE="$build/web" KVRA_GAME_DIR="$build/game" node --test \
        --test-reporter=spec --test-reporter-destination=stdout \
        --test-reporter=tap --test-reporter-destination="$tap" tests/web/
    status=$?
    echo "$status $(awk '$1 == "#" { n[$2] = $3 }
        END { if ("pass" in n) print n["pass"], n["fail"] + n["cancelled"], n["skipped"] + 0 }' \
        "$tap" 2>/dev/null)" >"$lanes/browser.result"
}

# Runs a command in the idle class where the machine allows it, else at the lowest priority.
behind() {
    if chrt --idle 0 true 2>/dev/null; then
        chrt --idle 0 "$@"
    else
        nice -n 19 "$@"
    fi
}

# Waits for the build NAME behind the suites (its output in $lanes/NAME.log, its exit
# status in $lanes/NAME.status once it is done); shows its output and says whether it
# succeeded. A build that never started (the lane ended early) counts as failed.
built() {
    while [ ! -f "$lanes/$1.status" ] && kill -0 "$lane" 2>/dev/null; do sleep 1; done
    cat "$lanes/$1.log" 2>/dev/null
    [ "$(cat "$lanes/$1.status" 2>/dev/null)" = 0 ]
}

# The sanitizers' settings, for the sanitized builds (whose generator runs) and suites.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Behind the first suite and the page's tests: the page's build, then the sanitizer build,
# then the fuzz build.
web=0
if command -v emcc >/dev/null && [ -x /usr/bin/chromium ] && [ -d tests/web/node_modules/puppeteer-core ]; then
    web=1
fi
(
    if [ "$web" = 1 ]; then
        behind bash scripts/web.sh "$build" "$jobs" >"$lanes/page.log" 2>&1
        echo $? >"$lanes/page.status"
    fi
    if [ -n "$asan" ]; then
        behind bash scripts/build.sh "$asan" "$jobs" \
            "$flags -DKVRA_SANITIZE=ON -DKVRA_BENCH=OFF" >"$lanes/sanitizer.log" 2>&1
        echo $? >"$lanes/sanitizer.status"
        behind bash scripts/fuzz.sh build "$fuzz" "$jobs" "$flags" >"$lanes/fuzz.log" 2>&1
        echo $? >"$lanes/fuzz.status"
    fi
) &
lane=$!

echo "== tests =="
run_suite tests "$build"
echo "== tests in the browser =="
if [ "$web" = 1 ]; then
    if built page; then
        run_browser
        read -r status counts <"$lanes/browser.result"
        count browser "$status" "$counts"
    else
        count browser 1 ""
    fi
else
    echo "skipped: the web toolchain is not installed ('bash scripts/deps.sh web' installs it)"
    summary+=("browser: not run, the web toolchain is not installed")
fi
if [ -n "$asan" ]; then
    echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
    # The fuzz build too is done first: nothing runs behind the sanitized window tests, which
    # are slow enough as it is.
    wait "$lane"
    if built sanitizer; then
        run_suite sanitizer "$asan"
    else
        count sanitizer 1 ""
    fi
    echo "== fuzz targets =="
    if built fuzz; then
        run_suite fuzz "$fuzz"
    else
        count fuzz 1 ""
    fi
else
    summary+=("sanitizer, fuzz: not run (make test runs them)")
fi

echo "== all =="
printf '%s\n' "${summary[@]}"
line="$passed passed, $failed failed"
[ "$skipped" -eq 0 ] || line+=", $skipped skipped"
echo "all: $line"
[ "$failed" -eq 0 ]
