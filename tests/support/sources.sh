# Sourced by the shell checks: the project's C++ sources found in the file tree itself (no
# git needed, so an unpacked tarball is checked the same way), the build folders left out,
# one path a line relative to the top of the tree, in the array `sources`. Finding none
# fails the check that sources it.
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
mapfile -t sources < <(find . \( -path ./.git -o -path ./build -o -path './build-*' \) -prune \
    -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
if [ ${#sources[@]} -eq 0 ]; then
    echo "no source files found in $PWD"
    exit 1
fi
