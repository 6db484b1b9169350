#!/usr/bin/env bash
# Every test: unit, scenario, the window smoke test under Xvfb, the page in Chromium (when the
# web toolchain is installed), then the whole suite once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets over their seeds and a bounded number of
# new inputs.
set -eu
build=$1 asan=$2 fuzz=$3 jobs=$4 flags=$5
echo "== tests =="
(cd "$build" && ctest --output-on-failure -j "$jobs")
echo "== tests in the browser =="
if command -v emcc >/dev/null && [ -x /usr/bin/chromium ] && [ -d tests/web/node_modules/puppeteer-core ]; then
    bash scripts/web.sh "$build" "$jobs"
    KVRA_WEB_SITE="$build/web" KVRA_GAME_DIR="$build/game" node --test tests/web/
else
    echo "skipped: the web toolchain is not installed ('bash scripts/deps.sh web' installs it)"
fi
echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B "$asan" $flags -DKVRA_SANITIZE=ON >/dev/null
cmake --build "$asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=99
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$asan" && ctest --output-on-failure -j "$jobs")
echo "== fuzz targets =="
bash scripts/fuzz.sh build "$fuzz" "$jobs" "$flags"
(cd "$fuzz" && ctest --output-on-failure -j "$jobs")
