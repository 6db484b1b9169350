#!/usr/bin/env bash
# All C++ and JavaScript code of the project is formatted with its .clang-format.
set -u
cd "$(dirname "$0")/../.." || exit 1
command -v clang-format >/dev/null || { echo "format check: clang-format is not installed"; exit 1; }
bad=$(git ls-files '*.cpp' '*.h' '*.js' '*.mjs' | while read -r f; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
    echo "format check: not formatted (run clang-format -i on them):"
    echo "$bad"
    exit 1
fi
echo "format check: every source file is formatted"
