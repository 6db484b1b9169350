#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The module library for the browser: Debian's own source package of the version the native
# build links, fetched with a private apt configuration (the machine's apt setup is left as
# it is), checked against its .dsc, and the parts of it that the game uses built with emcc
# into a folder of its own.
# Usage: scripts/web-xmp.sh DIR   (DIR/prefix gets include/xmp.h and lib/libxmp.a)
# A finished build is kept: the next run only checks that its stamp names the same version
# and the same way of building it.
set -euo pipefail

version=4.5.0-2
upstream=4.5.0
# The .dsc's own sha256: the files it lists are checked against the sums inside it.
dsc_sha256=297c6501bb8352b95739d73c7ee053426cf30879a082689374bc2d929ed3a958

dir=$(mkdir -p "${1:?usage: web-xmp.sh DIR}" && cd "$1" && pwd)
prefix=$dir/prefix
# The stamp names the recipe too: another way of building it is another build.
stamp="libxmp $version $dsc_sha256 $(sha256sum <"$0" | cut -c1-16)"

native=$(dpkg-query -W -f='${Version}' libxmp-dev 2>/dev/null || true)
if [ "$native" != "$version" ]; then
    echo "web-xmp: the native build has libxmp-dev ${native:-(none)}, the web build pins $version;" >&2
    echo "web-xmp: change the pin in scripts/web-xmp.sh (version and .dsc sha256) to match." >&2
    exit 1
fi
if [ -f "$prefix/lib/libxmp.a" ] && [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$stamp" ]; then
    exit 0
fi
rm -rf "$prefix" "$dir/source" "$dir/objects"

# A deb-src entry for the machine's own mirror and suite, with the key it is signed with.
# shellcheck source=/dev/null
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
entry=$(python3 - "$suite" <<'EOF'
import glob, sys
suite = sys.argv[1]
found = None
# deb822 files first, then the one-line list files.
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for stanza in open(path).read().split('\n\n'):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith('#') or ':' not in line or line[0].isspace():
                continue
            key, value = line.split(':', 1)
            fields[key.strip().lower()] = value.strip()
        if 'deb' in fields.get('types', '').split() and suite in fields.get('suites', '').split():
            found = found or (fields['uris'].split()[0], fields.get('signed-by', ''))
for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        words = line.split('#', 1)[0].split()
        if len(words) < 3 or words[0] != 'deb':
            continue
        options = ''
        if words[1].startswith('['):
            end = next(i for i, w in enumerate(words) if w.endswith(']'))
            options = ' '.join(words[1:end + 1]).strip('[]')
            words = [words[0]] + words[end + 1:]
        signed = [o.split('=', 1)[1] for o in options.split() if o.startswith('signed-by=')]
        if words[2] == suite:
            found = found or (words[1], signed[0] if signed else '')
if not found:
    sys.exit('no apt source for the suite ' + suite)
print(found[0])
print(found[1])
EOF
)
uri=$(sed -n 1p <<<"$entry")
key=$(sed -n 2p <<<"$entry")

apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources" "$dir/source"
{
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: main"
    [ -n "$key" ] && echo "Signed-By: $key"
} >"$apt/sources/debian.sources"
cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources";
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
echo "web-xmp: fetching Debian's source package libxmp $version"
APT_CONFIG=$apt/apt.conf apt-get -qq update
(cd "$dir/source" && APT_CONFIG=$apt/apt.conf apt-get -qq source --download-only "libxmp=$version" >/dev/null)

cd "$dir/source"
dsc=libxmp_$version.dsc
echo "$dsc_sha256  $dsc" | sha256sum --quiet -c - || {
    echo "web-xmp: $dsc is not the pinned one" >&2
    exit 1
}
# Every file the .dsc lists, by the sha256 and size it gives.
sums=$(awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && NF == 3 {print}' "$dsc")
[ -n "$sums" ] || { echo "web-xmp: $dsc lists no sha256 sums" >&2; exit 1; }
while read -r sum size name; do
    [ "$(stat -c %s "$name")" = "$size" ] || { echo "web-xmp: $name has the wrong size" >&2; exit 1; }
    echo "$sum  $name" | sha256sum --quiet -c - || { echo "web-xmp: $name fails its sha256" >&2; exit 1; }
done <<<"$sums"
dpkg-source -x "$dsc" libxmp >/dev/null 2>&1

echo "web-xmp: building libxmp $upstream with emcc"
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
export NODE_PATH=/usr/share/nodejs
# Only what the game plays: the player, its mixers and the loader of the songs' format, the
# four-channel MOD ("M.K."), with a format table that names that loader alone, and none of
# the packers' and other trackers' loaders (most of the library, which the page would
# otherwise carry). Built with the flags the library's own configure gives emcc, but for the
# smallest size (as the page's own code is), as a static library.
cd "$dir/source/libxmp"
: >"$dir/build.log"
cat >src/formats_of_the_game.c <<'FORMATS'
/* The module formats the game's songs are in: the MOD loader alone. */
#include "format.h"

extern const struct format_loader libxmp_loader_mod;

const struct format_loader *const format_loaders[] = {&libxmp_loader_mod, NULL};

const char *const *format_list(void)
{
	static const char *names[2];
	names[0] = libxmp_loader_mod.name;
	return names;
}
FORMATS
sources=(
    src/{virtual,period,player,read_event,dataio,misc,md5,lfo,scan,control,med_extras}.c
    src/{filter,effects,mixer,mix_all,load_helpers,load,hio,hmn_extras,extras,smix,memio}.c
    src/{mix_paula,formats_of_the_game}.c
    src/loaders/{common,voltable,sample,mod_load}.c
)
flags=(-Oz -Wall -fvisibility=hidden -DXMP_SYM_VISIBILITY -Wno-unknown-warning-option
    -Wno-unused-but-set-variable -Wno-unused-result -Wno-array-bounds -DBUILDING_STATIC
    -DLIBXMP_NO_PROWIZARD -DLIBXMP_NO_DEPACKERS -DSTDC_HEADERS=1 -DHAVE_SYS_TYPES_H=1
    -DHAVE_SYS_STAT_H=1 -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 -DHAVE_MEMORY_H=1
    -DHAVE_STRINGS_H=1 -DHAVE_INTTYPES_H=1 -DHAVE_STDINT_H=1 -DHAVE_UNISTD_H=1
    -DHAVE_ALLOCA_H=1 -DHAVE_LIBM=1 -DHAVE_DIRENT_H=1 -DHAVE_MKSTEMP=1 -DHAVE_FNMATCH=1
    -DHAVE_UMASK=1 -DHAVE_ROUND=1 -DHAVE_POWF=1 -D_REENTRANT -Iinclude -Isrc)
# Each file by itself, as many at once as there are jobs; then the library of them all.
mkdir -p "$dir/objects" "$prefix/lib" "$prefix/include"
jobs=${JOBS:-2} running=0 failed=0
for source in "${sources[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    emcc -c "${flags[@]}" -o "$dir/objects/${source//\//_}.o" "$source" >>"$dir/build.log" 2>&1 &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
if [ "$failed" != 0 ] || ! { emar rcs "$prefix/lib/libxmp.a" "$dir"/objects/*.o &&
    cp include/xmp.h "$prefix/include/"; } >>"$dir/build.log" 2>&1; then
    echo "web-xmp: the build failed; see $dir/build.log" >&2
    exit 1
fi
echo "$stamp" >"$prefix/.stamp"
