// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What the browser tests and the web bench share: the page served on loopback, Debian's
// Chromium driven headless, the canvas read back as the 320x200 picture it shows, and the
// native game run headless for the picture of the same moment.
//
// Environment: KVRA_WEB_SITE (the page, build/web) and KVRA_GAME_DIR (the native game folder,
// build/game).
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

if (!process.env.KVRA_WEB_SITE || !process.env.KVRA_GAME_DIR) {
    throw new Error('KVRA_WEB_SITE and KVRA_GAME_DIR must be set');
}
export const site = path.resolve(process.env.KVRA_WEB_SITE);
export const gameDir = path.resolve(process.env.KVRA_GAME_DIR);
// The source tree, for the page's server.
const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');

export const DATA_FILES = [
    'PICT.1', 'PICT.2', 'PICT.3', 'PICT.5', 'PICT.6', 'PICT.7', 'PICT.8', 'SND.1', 'SND.2',
    'SONG.1', 'SONG.2', 'SONG.3', 'SONG.4'
];
export const NO_SOUND =
    [0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x00, 0x00];
// A Sound Blaster 16 at 220h, IRQ 5, DMA 1, 22050 Hz, 16-bit stereo, as setup saves it.
export const SB16_CARD =
    [0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00];

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The page's folder on 127.0.0.1 through the page's own server (scripts/serve.py, as make
// serve runs it: the precompressed files in the encoding the browser asks for), on a port of
// its own (or `port`, to serve the same origin again). `server` is stopped with close(),
// which waits for the server's end, and is `listening` until then.
export async function serve(root = site, port = 0) {
    const child = spawn(
        'python3', [path.join(source, 'scripts', 'serve.py'), root, String(port)],
        {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, KVRA_SERVE_QUIET: '1'}});
    const url = await new Promise((resolve, reject) => {
        let said = '';
        child.stdout.on('data', chunk => {
            said += chunk;
            const found = / on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(said);
            if (found) resolve(found[1]);
        });
        child.on('exit', code => reject(new Error(`the page's server ended (${code}): ${said}`)));
    });
    const ended = new Promise(resolve => child.on('exit', resolve));
    const server = {
        listening: true,
        close: async done => {
            if (server.listening) child.kill();
            server.listening = false;
            await ended;
            if (done) done();
        },
        closeAllConnections: () => {},
    };
    return {server, url};
}

// Debian's Chromium, headless, with a profile of its own and nothing that reaches out.
export async function launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kvra-chromium-'));
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`
    ];
    if (process.getuid && process.getuid() == 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch(
        {executablePath: '/usr/bin/chromium', headless: true, args, defaultViewport: null});
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(profile, {recursive: true, force: true});
    };
    return browser;
}

// A page of the game with its console watched: every error it logs, every uncaught
// exception and every failed request is kept in `problems`, the programs' console lines in
// `lines`. `browser` may also be one of its
// contexts; `before` runs in the page before its own scripts, `prepare(page)` before the
// page is opened; `viewport` is puppeteer's (a phone's, say), else `width` x `height`.
export async function openPage(
    browser, url, {width = 960, height = 760, viewport, before, prepare} = {}) {
    const page = await browser.newPage();
    if (before) await page.evaluateOnNewDocument(before);
    await page.setViewport(viewport || {width, height});
    if (prepare) await prepare(page);
    page.problems = [];
    page.lines = [];     // what the programs wrote on the console
    page.warnings = [];  // what the page warned of there
    page.on('console', message => {
        if (message.type() == 'error') page.problems.push('console: ' + message.text());
        if (message.type() == 'log') page.lines.push(message.text());
        if (message.type() == 'warn') page.warnings.push(message.text());
    });
    page.on('pageerror', error => page.problems.push('exception: ' + error.message));
    page.on('requestfailed', request => page.problems.push('request failed: ' + request.url()));
    page.on('response', response => {
        if (response.status() >= 400)
            page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    await page.goto(url);
    return page;
}

// The canvas as the picture it shows, one RGB triple a pixel, read at the centre of each
// pixel's square (the canvas is a whole multiple of the frame): mode 13h's 320x200, or with
// `text` the text screen's 640x400; null while the canvas shows the other.
export async function readScreen(page, {text = false} = {}) {
    const [width, height] = text ? [640, 400] : [320, 200];
    const base64 = await page.evaluate((width, height) => {
        const canvas = document.getElementById('canvas');
        if (canvas.dataset.frame != width + 'x' + height) return null;
        const scale = canvas.width / width;
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const bytes = new Uint8Array(width * height * 3);
        for (let y = 0, o = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x, o += 3) {
                const i =
                    ((y * scale + (scale >> 1)) * canvas.width + x * scale + (scale >> 1)) * 4;
                bytes[o] = data[i], bytes[o + 1] = data[i + 1], bytes[o + 2] = data[i + 2];
            }
        }
        let binary = '';
        for (let i = 0; i < bytes.length; i += 8192) {
            binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        }
        return btoa(binary);
    }, width, height);
    return base64 === null ? null : Buffer.from(base64, 'base64');
}

// How many pixels of the picture have each colour, as 'r,g,b' keys.
export function colourCounts(screen, skip = () => false) {
    const counts = new Map();
    for (let i = 0; i < 64000; ++i) {
        if (skip(i % 320, Math.floor(i / 320))) continue;
        const key = `${screen[3 * i]},${screen[3 * i + 1]},${screen[3 * i + 2]}`;
        counts.set(key, (counts.get(key) || 0) + 1);
    }
    return counts;
}

// Polls the page's picture (the text screen's with `text`) until `test` holds for it;
// returns that picture.
export async function waitForScreen(page, test, what, timeoutMs = 30000, {text = false} = {}) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const screen = await readScreen(page, {text});
        if (screen && test(screen)) return screen;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await sleep(50);
    }
}

// Runs a native program (the game, or `setup`) headless in a folder of its own with the data
// files, the no-sound SOUNDS.CFG for the game and `files`, on the input script; returns the
// folder.
export function runNative(script, files = {}, program = 'kvra') {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kvra-native-'));
    for (const name of DATA_FILES) fs.symlinkSync(path.join(gameDir, name), path.join(dir, name));
    if (program == 'kvra') fs.writeFileSync(path.join(dir, 'SOUNDS.CFG'), Buffer.from(NO_SOUND));
    for (const [name, bytes] of Object.entries(files))
        fs.writeFileSync(path.join(dir, name), bytes);
    fs.writeFileSync(path.join(dir, 'script'), script);
    const run = spawnSync(path.join(gameDir, program), [], {
        cwd: dir,
        encoding: 'utf8',
        timeout: 60000,
        env: {...process.env, KVRA_HOST: 'headless', KVRA_KEYS: 'script'},
    });
    if (run.status !== 0) {
        throw new Error(`the native run ended with ${run.status}: ${run.error || run.stderr}`);
    }
    return dir;
}

// A PNG of the native program decoded by the browser into the same form as readScreen's
// (whatever its size: 320x200, or the text screen's 640x400).
export async function decodePng(browser, file) {
    const page = await browser.newPage();
    try {
        const base64 = await page.evaluate(async png => {
            const image = new Image();
            image.src = 'data:image/png;base64,' + png;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.width;
            canvas.height = image.height;
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            const data = context.getImageData(0, 0, image.width, image.height).data;
            let text = '';
            for (let i = 0; i < image.width * image.height; ++i)
                text += String.fromCharCode(data[4 * i], data[4 * i + 1], data[4 * i + 2]);
            return btoa(text);
        }, fs.readFileSync(file).toString('base64'));
        return Buffer.from(base64, 'base64');
    } finally {
        await page.close();
    }
}

// The still part of a moving screen: the pixels that are the same in every one of the
// native pictures (the menu's fire and the hall of fame's stars move, nothing else does).
export function stillPixels(pictures) {
    const still = new Uint8Array(64000);
    for (let i = 0; i < 64000; ++i) {
        still[i] =
            pictures.every(
                p => p[3 * i] == pictures[0][3 * i] && p[3 * i + 1] == pictures[0][3 * i + 1] &&
                    p[3 * i + 2] == pictures[0][3 * i + 2]) ?
            1 :
            0;
    }
    return still;
}

// The pixels, among the still ones, where the page's picture differs from the native one;
// a pixel where either shows a colour for which `moving(r, g, b)` holds is left out.
export function differences(screen, native, still, moving = () => false) {
    let count = 0;
    for (let i = 0; i < 64000; ++i) {
        if (!still[i]) continue;
        if (moving(screen[3 * i], screen[3 * i + 1], screen[3 * i + 2]) ||
            moving(native[3 * i], native[3 * i + 1], native[3 * i + 2])) {
            continue;
        }
        if (screen[3 * i] != native[3 * i] || screen[3 * i + 1] != native[3 * i + 1] ||
            screen[3 * i + 2] != native[3 * i + 2]) {
            ++count;
        }
    }
    return count;
}

// What the browser's storage of the game folder (its database /kvra) holds: each entry by
// its key, {mode, contents} (contents as bytes, or null).
async function storedAll(page) {
    const entries =
        await page.evaluate(() => new Promise((resolve, reject) => {
                                const open = indexedDB.open('/kvra');
                                open.onerror = () => reject(open.error);
                                open.onsuccess = () => {
                                    const db = open.result;
                                    if (!db.objectStoreNames.contains('FILE_DATA')) {
                                        db.close();
                                        return resolve({});
                                    }
                                    const store =
                                        db.transaction('FILE_DATA').objectStore('FILE_DATA');
                                    const keys = store.getAllKeys(), values = store.getAll();
                                    values.onsuccess = () => {
                                        db.close();
                                        const entries = {};
                                        keys.result.forEach((key, i) => {
                                            const v = values.result[i];
                                            entries[key] = {
                                                mode: v.mode,
                                                contents: v.contents ? Array.from(v.contents) : null
                                            };
                                        });
                                        resolve(entries);
                                    };
                                    values.onerror = () => reject(values.error);
                                };
                            }));
    for (const e of Object.values(entries)) e.contents = e.contents && Buffer.from(e.contents);
    return entries;
}

// The record file `name` as the browser's storage holds it, or null.
export async function storedRecord(page, name) {
    const entry = (await storedAll(page))['/kvra/' + name];
    return entry ? entry.contents : null;
}

// Puts an entry into the browser's storage of the game folder under `key` ("/kvra/NAME" for
// a record): a file of `bytes`, or with `mode` what that mode makes it (the page must have
// opened its storage once).
export async function storeEntry(page, key, bytes, mode = 0o100644) {
    await page.evaluate(
        (key, bytes, mode) => new Promise((resolve, reject) => {
            const open = indexedDB.open('/kvra');
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
                const entry = {timestamp: new Date(), mode};
                if (bytes) entry.contents = new Uint8Array(bytes);
                const put = open.result.transaction('FILE_DATA', 'readwrite')
                                .objectStore('FILE_DATA')
                                .put(entry, key);
                put.onsuccess = () => {
                    open.result.close();
                    resolve();
                };
                put.onerror = () => reject(put.error);
            };
        }),
        key, bytes && Array.from(bytes), mode);
}

// Puts `bytes` into the browser's storage as the record file `name`.
export function storeRecord(page, name, bytes) { return storeEntry(page, '/kvra/' + name, bytes); }

// Every key the browser's storage of the game folder holds, and each entry's mode.
export async function storedEntries(page) {
    const entries = await storedAll(page);
    return Object.fromEntries(Object.entries(entries).map(([key, e]) => [key, e.mode]));
}
