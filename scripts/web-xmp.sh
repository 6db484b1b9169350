#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The module library for the browser: Debian's own source package of the version the native
# build links, fetched with a private apt configuration (the machine's apt setup is left as
# it is), checked against its .dsc, and built with emcc into a folder of its own.
# Usage: scripts/web-xmp.sh DIR   (DIR/prefix gets include/xmp.h and lib/libxmp.a)
# A finished build is kept: the next run only checks that its stamp names the same version.
set -euo pipefail

version=4.5.0-2
upstream=4.5.0
# The .dsc's own sha256: the files it lists are checked against the sums inside it.
dsc_sha256=297c6501bb8352b95739d73c7ee053426cf30879a082689374bc2d929ed3a958

dir=$(mkdir -p "${1:?usage: web-xmp.sh DIR}" && cd "$1" && pwd)
prefix=$dir/prefix
stamp="libxmp $version $dsc_sha256"

native=$(dpkg-query -W -f='${Version}' libxmp-dev 2>/dev/null || true)
if [ "$native" != "$version" ]; then
    echo "web-xmp: the native build has libxmp-dev ${native:-(none)}, the web build pins $version;" >&2
    echo "web-xmp: change the pin in scripts/web-xmp.sh (version and .dsc sha256) to match." >&2
    exit 1
fi
if [ -f "$prefix/lib/libxmp.a" ] && [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$stamp" ]; then
    exit 0
fi
rm -rf "$prefix" "$dir/source"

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
# Its own configure and Makefile, as the Debian package builds it, for a static library.
cd "$dir/source/libxmp"
if ! { CFLAGS=-O2 emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared \
    --enable-static --prefix="$prefix" >"$dir/build.log" 2>&1 &&
    emmake make -j "${JOBS:-2}" >>"$dir/build.log" 2>&1 &&
    make install >>"$dir/build.log" 2>&1; }; then
    echo "web-xmp: the build failed; see $dir/build.log" >&2
    exit 1
fi
echo "$stamp" >"$prefix/.stamp"
