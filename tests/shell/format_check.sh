#!/usr/bin/env bash
# All C++ code of the project is formatted with its .clang-format. The files are found in
# the source tree itself (no git needed: an unpacked tarball is checked the same way), the
# build folders left out; finding no file at all, or no clang-format, is a failure.
set -u
cd "$(dirname "$0")/../.." || exit 1
command -v clang-format >/dev/null || { echo "format check: clang-format is not installed"; exit 1; }
mapfile -d '' files < <(find . \( -path ./.git -o -path ./build -o -path './build-*' \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
    echo "format check: no source files found in $PWD"
    exit 1
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "format check: not formatted (run clang-format -i on them):"
    printf '%s\n' "${bad[@]}"
    exit 1
fi
echo "format check: all ${#files[@]} source files are formatted"
