#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The page's server (scripts/serve.py, which make serve runs) on a small folder of its own:
# a file with its brotli and gzip forms beside it goes out in the best one the request's
# Accept-Encoding allows (q=0 refuses one), with the file's own type, Content-Encoding,
# Vary: Accept-Encoding and the length of what is sent, which decodes to the file; a file
# without such forms, or whose form is older than the file itself, goes out as it is; the
# folder's address gives its index.html; HEAD sends the headers alone; a copy as new as the
# file is not sent again (304); nothing outside the folder is served.
# Arguments: the game folder, the build folder (not used).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v python3 >/dev/null || { echo "serve: python3 is not installed"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kvra-serve-XXXXXX")
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

site=$work/site
mkdir -p "$site"
head -c 3000 /dev/urandom | od -An -tx1 >"$site/game.wasm"
python3 - "$site" <<'EOF'
import gzip, os, sys, zlib
site = sys.argv[1]
def write(name, data):
    with open(os.path.join(site, name), 'wb') as f:
        f.write(data)
wasm = open(os.path.join(site, 'game.wasm'), 'rb').read()
# A stand-in for brotli's form: the server only sends it, so any bytes will do, told apart
# from the others by their first word.
write('game.wasm.br', b'BROTLI' + zlib.compress(wasm))
write('game.wasm.gz', gzip.compress(wasm, mtime=0))
write('plain.js', b'var plain = 1;\n')
write('index.html', b'<!DOCTYPE html><title>the page</title>\n')
write('index.html.gz', gzip.compress(b'<!DOCTYPE html><title>the page</title>\n', mtime=0))
write('stale.js', b'var fresh = 2;\n')
write('stale.js.gz', gzip.compress(b'var stale = 1;\n', mtime=0))
# The form from before the file was changed.
os.utime(os.path.join(site, 'stale.js.gz'), (1e9, 1e9))
EOF
echo secret >"$work/outside"

python3 "$here/scripts/serve.py" "$site" 0 >"$work/said" 2>"$work/log" &
server=$!
for _ in $(seq 100); do
    grep -q "^Serving .* on http://127.0.0.1:[0-9]*/" "$work/said" && break
    sleep 0.1
done
port=$(sed -n 's|^Serving .* on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/said")
[ -n "$port" ] || { echo "FAIL: the server did not start: $(cat "$work/said" "$work/log")"; exit 1; }

python3 - "$port" "$site" <<'EOF'
import gzip, http.client, sys, zlib
port, site = int(sys.argv[1]), sys.argv[2]
failures = []
wasm = open(site + '/game.wasm', 'rb').read()

def ask(path, method='GET', **headers):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    connection.request(method, path, headers=headers)
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response, body

def check(what, got, expected):
    if got != expected:
        failures.append(f'{what}: {got!r}, expected {expected!r}')

# Accept-Encoding, and the form sent: brotli's, gzip's, or the file itself.
for accept, coding in [('br, gzip, deflate', 'br'), ('gzip, deflate, br, zstd', 'br'),
                       ('gzip', 'gzip'), ('br;q=0, gzip', 'gzip'), ('BR;Q=0.5', 'br'),
                       ('gzip;q=0', None), ('identity', None), (None, None)]:
    headers = {'Accept-Encoding': accept} if accept is not None else {}
    response, body = ask('/game.wasm', **headers)
    what = f'game.wasm for Accept-Encoding {accept!r}'
    check(what + ': status', response.status, 200)
    check(what + ': Content-Encoding', response.getheader('Content-Encoding'), coding)
    check(what + ': Content-Type', response.getheader('Content-Type'), 'application/wasm')
    check(what + ': Vary', response.getheader('Vary'), 'Accept-Encoding')
    check(what + ': Content-Length', response.getheader('Content-Length'), str(len(body)))
    try:
        decoded = (zlib.decompress(body[6:]) if coding == 'br' and body[:6] == b'BROTLI' else
                   gzip.decompress(body) if coding == 'gzip' else body)
    except (OSError, zlib.error) as error:
        decoded = error
    check(what + ': the bytes decoded', decoded == wasm, True)

# A file without a compressed form, and one whose form is older than itself.
response, body = ask('/plain.js', **{'Accept-Encoding': 'br, gzip'})
check('plain.js', (response.getheader('Content-Encoding'), body), (None, b'var plain = 1;\n'))
check('plain.js: Content-Type', response.getheader('Content-Type'), 'text/javascript; charset=utf-8')
response, body = ask('/stale.js', **{'Accept-Encoding': 'gzip'})
check('stale.js', (response.getheader('Content-Encoding'), body), (None, b'var fresh = 2;\n'))

# The folder's address is its index.html, compressed as well.
response, body = ask('/', **{'Accept-Encoding': 'gzip'})
check('/: Content-Type', response.getheader('Content-Type'), 'text/html; charset=utf-8')
check('/', (response.getheader('Content-Encoding'), gzip.decompress(body)),
      ('gzip', b'<!DOCTYPE html><title>the page</title>\n'))

# HEAD: the headers of the GET, no body.
response, body = ask('/game.wasm', 'HEAD', **{'Accept-Encoding': 'gzip'})
check('HEAD game.wasm', (response.status, response.getheader('Content-Encoding'), body),
      (200, 'gzip', b''))
check('HEAD game.wasm: Content-Length', response.getheader('Content-Length'),
      str(len(open(site + '/game.wasm.gz', 'rb').read())))

# A browser's copy as new as the file is not sent again; an older one is.
response, _ = ask('/game.wasm', **{'Accept-Encoding': 'br'})
modified = response.getheader('Last-Modified')
response, body = ask('/game.wasm', **{'Accept-Encoding': 'br', 'If-Modified-Since': modified})
check('game.wasm as new as the copy', (response.status, body), (304, b''))
response, _ = ask('/game.wasm', **{'If-Modified-Since': 'Sat, 01 Jan 2000 00:00:00 GMT'})
check('game.wasm newer than the copy', response.status, 200)

# What is not there, and what is outside the folder.
for path in ['/missing.js', '/../outside', '/%2e%2e/outside', '/..%2foutside']:
    response, body = ask(path)
    check(path, response.status, 404)
    check(path + ' holds nothing of the outside', b'secret' in body, False)

for f in failures:
    print('FAIL: ' + f)
sys.exit(1 if failures else 0)
EOF
status=$?
[ $status -eq 0 ] && echo "serve: every form sent as asked, with its headers"
exit $status
