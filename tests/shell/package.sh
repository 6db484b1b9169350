#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The Debian package, as `make deb` builds it. Its changelog, the metainfo's newest release
# and the programs name one version. It is built twice, in two folders, one after the
# other and the second under another umask, the two sets of .debs byte for byte the same;
# lintian (every tag, the pedantic and experimental ones too) finds nothing in the .debs and
# the .dsc that is not overridden; the build prints no compiler warning. The .deb unpacked
# with dpkg-deb -x: the commands in usr/games, the programs in usr/libexec/kvra, the data
# files (the game folder's own) in usr/share/games/kvra, gzipped man pages that name those
# folders, the machine-readable copyright, the desktop entry, metainfo, icons and the
# screenshots the metainfo names; nothing holds the build's folder; and the unpacked
# launcher starts setup and the game. Skipped where dpkg-dev, debhelper and lintian are not
# installed (the tests' set-up, scripts/deps.sh test, installs them).
# Arguments: the game folder, the build folder.
set -u
game=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
for tool in dpkg-buildpackage dh lintian; do
    command -v $tool >/dev/null ||
        { echo "package: skipped, $tool is not installed ('bash scripts/deps.sh test')"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
# lintian and the packaging tools keep their scratch files in a folder of the test's own.
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# ---- One version ----------------------------------------------------------------------------
# The changelog's newest entry is the metainfo's newest release and the programs' version.
version=$(sed -n 's/^#define KVRA_VERSION "\(.*\)"$/\1/p' "$here/platform/version.h")
changelog_version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
# The entry's day as written ("Thu, 24 Dec 2026 12:00:00 +0200"), in its own time zone.
changelog_date=$(date -d "$(dpkg-parsechangelog -l "$here/debian/changelog" -S Date |
    cut -d' ' -f2-4)" +%F)
release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$here/dist/fi.kvarton.kvra.metainfo.xml.in")
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog's version $changelog_version is not the programs' $version"
[ "$release" = "<release version=\"$version\" date=\"$changelog_date\"" ] ||
    fail "the metainfo's newest release ($release) is not $version of $changelog_date"

# ---- Two builds ------------------------------------------------------------------------------
first=$work/first
second=$work/the-second-build-in-a-folder-of-another-length
bash "$here/scripts/deb.sh" "$first" "$jobs" >/dev/null || { echo "FAIL: the first build"; exit 1; }
(umask 002 && bash "$here/scripts/deb.sh" "$second" "$jobs" >/dev/null) ||
    { echo "FAIL: the second build"; exit 1; }
debs=$(cd "$first" && ls kvra*.deb)
[ -n "$debs" ] || { echo "FAIL: no .deb was made"; exit 1; }
for deb in $debs; do
    if ! cmp -s "$first/$deb" "$second/$deb"; then
        fail "$deb is not the same from the two builds"
        diff <(dpkg-deb -c "$first/$deb") <(dpkg-deb -c "$second/$deb") | head -10
    fi
done
warnings=$(grep -E "warning:" "$first/dpkg-buildpackage.log" | grep -v "running with root" | head)
[ -z "$warnings" ] || fail "the package's build warns: $warnings"

# ---- lintian ---------------------------------------------------------------------------------
lintian -EvIL +pedantic --color never "$first"/kvra_*.dsc "$first"/kvra*.deb >"$work/lintian" 2>&1
status=$?
tags=$(grep -E "^[EWIPX]: " "$work/lintian")
{ [ $status -eq 0 ] && [ -z "$tags" ]; } ||
    fail "lintian (status $status): $(grep -v -e '^N:' -e 'running with root' "$work/lintian")"

# ---- What the package holds ------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$first"/kvra_*_amd64.deb "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
has() {  # -x (an executable) or -f (a file), then a path in the package
    case $1 in
        -x) [ -x "$root/$2" ] ;;
        *) [ -f "$root/$2" ] ;;
    esac || fail "the package lacks $2 (test $1)"
}
has -x usr/games/kvra
[ "$(readlink "$root/usr/games/kvra-setup")" = kvra ] || fail "usr/games/kvra-setup is not a link to kvra"
for program in kvra setup; do
    has -x usr/libexec/kvra/$program
    [ "$(head -c 4 "$root/usr/libexec/kvra/$program" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] ||
        fail "usr/libexec/kvra/$program is not a program"
done
data=$root/usr/share/games/kvra
for file in PICT.1 PICT.2 PICT.3 PICT.5 PICT.6 PICT.7 PICT.8 SND.1 SND.2 SONG.1 SONG.2 SONG.3 SONG.4; do
    cmp -s "$data/$file" "$game/$file" || fail "the package's $file differs from the game folder's"
done
cmp -s "$root/usr/share/doc/kvra/copyright" "$here/debian/copyright" ||
    fail "usr/share/doc/kvra/copyright is not debian/copyright"
head -1 "$root/usr/share/doc/kvra/copyright" |
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "the copyright file is not machine-readable"
has -f usr/share/doc/kvra/changelog.gz
has -f usr/share/applications/fi.kvarton.kvra.desktop
has -f usr/share/icons/hicolor/256x256/apps/fi.kvarton.kvra.png

# Man pages: gzipped, one for each command, naming the package's folders (how the pages
# read is the man pages' test's).
for page in "$root"/usr/share/man/man6/*; do
    case $page in *.gz) ;; *) fail "a man page is not gzipped: ${page#"$root"/}" ;; esac
done
for command in kvra kvra-setup; do
    gzip -t "$root/usr/share/man/man6/$command.6.gz" 2>/dev/null ||
        fail "no gzipped man page for $command"
done
zcat "$root/usr/share/man/man6/kvra.6.gz" >"$work/kvra.6"
{ grep -q "/usr/share/games/kvra/" "$work/kvra.6" && grep -q "/usr/libexec/kvra/" "$work/kvra.6"; } ||
    fail "kvra.6 does not name the package's folders"

# The metainfo: valid, and each screenshot it names is installed, at the size it says.
metainfo=$root/usr/share/metainfo/fi.kvarton.kvra.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream" 2>&1 ||
    fail "the metainfo: $(cat "$work/appstream")"
grep -q "<project_license>GPL-2.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo names no project licence"
shots=$(sed -n 's|.*<image type="source" width="1280" height="960">.*/\([a-z]*\.png\)</image>.*|\1|p' "$metainfo")
[ "$(echo "$shots" | wc -w)" -eq 3 ] || fail "the metainfo names not three screenshots: $shots"
for shot in $shots; do
    header=$(od -An -tx1 -N24 "$data/screenshots/$shot" 2>/dev/null | tr -d ' \n')
    [ "$header" = 89504e470d0a1a0a0000000d4948445200000500000003c0 ] ||
        fail "the screenshot $shot is not an installed 1280x960 PNG"
done

# Nothing in the package (or its debug symbols) holds the folder it was built in.
dpkg-deb -x "$first"/kvra-dbgsym_*_amd64.deb "$work/dbgsym"
built_in=$(grep -r -l -F "$first" "$root" "$work/dbgsym")
[ -z "$built_in" ] || fail "these files hold the build's folder $first: $built_in"

# The unpacked commands find their programs and data: setup saves No Sound, the game quits.
printf 'key Enter\nuntil-dac 16 0 0 63 30000\nwait 200\nkey Down\nkey Down\nkey Right\nkey Enter\n' \
    >"$work/script"
HOME=$work/home KVRA_HOST=headless KVRA_KEYS=$work/script KVRA_CARDS=none \
    timeout 120 "$root/usr/games/kvra" </dev/null >"$work/out" 2>&1 ||
    fail "the package's kvra: $(cat "$work/out")"
grep -q "Kiitos pelaamisesta" "$work/out" || fail "the package's game did not run: $(cat "$work/out")"
{ [ -L "$work/home/.local/share/kvra/PICT.1" ] && [ "$(readlink "$work/home/.local/share/kvra/PICT.1")" = "$data/PICT.1" ]; } ||
    fail "the game folder does not link the package's data files"

[ $failed -eq 0 ] && echo "package: two identical builds, lintian clean, the layout and its launcher fine"
exit $failed
