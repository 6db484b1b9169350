# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

"""The page's web server, for make serve and the browser tests: the files of one folder on
the loopback address, each with its type, and in the encoding the browser asks for where
the build made one beside it (FILE.br for brotli, FILE.gz for gzip): the precompressed file
goes out with Content-Encoding, the type of the file itself and Vary: Accept-Encoding, so
that a cache keeps the encodings apart. A precompressed file older than its file is left
alone (the file was changed after the build), and so is one the browser refuses (q=0).

Usage: python3 scripts/serve.py FOLDER [PORT]   (PORT 0, the default 8000 aside, takes a free
one). Says "Serving FOLDER on URL" on standard output once it listens; Ctrl+C ends it.
"""

import email.utils
import functools
import http.server
import os
import sys

# The page's files by their endings; anything else is bytes.
TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
}
# The encodings tried, the best first, with the ending of their files.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows, by name (q > 0)."""
    allowed = set()
    for part in (header or '').split(','):
        fields = [f.strip() for f in part.split(';')]
        name, quality = fields[0].lower(), 1.0
        for field in fields[1:]:
            key, _, value = field.partition('=')
            if key.strip().lower() == 'q':
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            allowed.add(name)
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split('?', 1)[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            # A folder named without its slash, and what is not there: the standard answers.
            return super().send_head()
        allowed = accepted(self.headers.get('Accept-Encoding'))
        sent, coding = path, None
        for name, ending in ENCODINGS:
            packed = path + ending
            if (name in allowed and os.path.isfile(packed) and
                    os.stat(packed).st_mtime_ns >= os.stat(path).st_mtime_ns):
                sent, coding = packed, name
                break
        try:
            f = open(sent, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        stat = os.fstat(f.fileno())
        if self.unchanged_since(stat.st_mtime):
            f.close()
            self.send_response(304)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Last-Modified', self.date_time_string(stat.st_mtime))
        self.end_headers()
        return f

    def unchanged_since(self, mtime):
        """Whether the browser's copy (If-Modified-Since) is as new as the file."""
        since = self.headers.get('If-Modified-Since')
        if not since or self.headers.get('If-None-Match'):
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if when.tzinfo is None:
            return False
        return int(mtime) <= when.timestamp()

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        if not self.server.quiet:
            super().log_message(format, *args)


def main(argv):
    if len(argv) not in (2, 3) or not os.path.isdir(argv[1]):
        sys.stderr.write('usage: serve.py FOLDER [PORT]  (FOLDER: the page, make web builds it)\n')
        return 2
    folder = os.path.abspath(argv[1])
    port = int(argv[2]) if len(argv) == 3 else 8000
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    server.daemon_threads = True
    server.quiet = os.environ.get('KVRA_SERVE_QUIET') == '1'
    print(f'Serving {folder} on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends)',
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
