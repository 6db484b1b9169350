// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's screens as the browser tests see them: the native game's pictures of a moment,
// the page waited for until it shows the same, the setup's first list answered, the lit
// lamp and its place read from the canvas, the name prompt, and the hall of fame file's
// places; and a player's presses on the picture (taps at places of the screen's own grid).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import * as web from './support.mjs';

export const MENU_KEYS_TO_QUIT = 'key Down\nkey Down\nkey Right\nkey Enter\n';
export const MENU_READY = 'until-dac 16 0 0 63 30000\nwait 200\n';

// Six pictures of a screen, a sixth of a second apart, in the native game.
export function shots(prefix) {
    let script = '';
    for (let i = 0; i < 6; ++i) script += `shot ${prefix}${i}.png\nwait 170\n`;
    return script;
}

export async function nativePictures(browser, script, prefix, files) {
    const dir = web.runNative(script, files);
    try {
        const pictures = [];
        for (let i = 0; i < 6; ++i) {
            pictures.push(await web.decodePng(browser, path.join(dir, `${prefix}${i}.png`)));
        }
        return pictures;
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

// The setup program's first list as the native setup draws it (its text screen's picture).
export async function nativeSetupScreen(browser) {
    const dir = web.runNative('wait 20\nshot first.png\nkey Esc\n', {}, 'setup');
    try {
        return await web.decodePng(browser, path.join(dir, 'first.png'));
    } finally {
        fs.rmSync(dir, {recursive: true, force: true});
    }
}

// Waits until the page shows the setup's first list, pixel for pixel the native one, and
// answers it with `keys` (a person's keys, one after the other).
export async function answerSetup(page, setupScreen, keys) {
    let best = Infinity;
    try {
        await web.waitForScreen(page, screen => {
            let count = 0;
            for (let i = 0; i < screen.length; ++i) count += screen[i] != setupScreen[i];
            best = Math.min(best, count);
            return count == 0;
        }, 'the setup\'s first list', 30000, {text: true});
    } catch (error) {
        throw new Error(`${error.message}: at best ${best} bytes differ`);
    }
    for (const key of keys) {
        await page.keyboard.press(key);
        await web.sleep(60);
    }
}

// Waits until the page's picture is the native one on every still pixel, leaving out the
// pixels where either shows a colour of something that moves (`moving`).
export async function waitForSame(page, pictures, what, moving) {
    const still = web.stillPixels(pictures);
    const count = still.reduce((a, b) => a + b, 0);
    assert.ok(count > 48000, `${what}: only ${count} still pixels in the native pictures`);
    let best = Infinity;
    try {
        await web.waitForScreen(page, screen => {
            best = Math.min(best, web.differences(screen, pictures[0], still, moving));
            return best == 0;
        }, what);
    } catch (error) {
        throw new Error(`${error.message}: at best ${best} of ${count} still pixels differ`);
    }
}

// Which lamp is lit (0 red, 1 green, 2 blue, 3 yellow; -1 none): a lit lamp's first palette
// entry is full intensity, a colour the board shows nowhere else but in the score box and the
// countdown's digits.
export const LIT = ['255,0,0', '0,255,0', '0,0,255', '255,255,0'];
export function litLamp(screen) {
    const counts = web.colourCounts(
        screen, (x, y) => (x >= 3 && x <= 41 && y >= 32 && y <= 44) || (y >= 66 && y <= 74));
    const lit = LIT.map(colour => counts.get(colour) || 0);
    const best = lit.indexOf(Math.max(...lit));
    return lit[best] > 0 ? best : -1;
}

// The name prompt after a game: bright green text with its dark shade on black, nothing else.
export function namePrompt(screen) {
    const counts = web.colourCounts(screen);
    const green = counts.get('0,255,0') || 0;
    return green > 100 && green + (counts.get('0,81,0') || 0) + (counts.get('0,0,0') || 0) == 64000;
}

// The whole table, a "NAME SCORE" a place.
export function hallPlaces(file) {
    return Array.from({length: 10}, (_, i) => {
        const e = hallEntry(file, i + 1);
        return `${e.name} ${e.score}`;
    });
}

export function hallEntry(file, place) {
    const at = 25 * (place - 1);
    return {
        name: file.subarray(at + 1, at + 1 + file[at]).toString('latin1'),
        score: file.readUInt16LE(at + 21),
        check: file.readUInt16LE(at + 23),
    };
}

// ---- Presses on the picture ------------------------------------------------------------

// A tap of a finger (the page's touch screen) at the middle of place (x, y) of the screen's
// own grid: 320x200 pixels, or with `text` the text screen's 80x25 cells.
export async function tap(page, x, y, {text = false} = {}) {
    const [columns, rows] = text ? [80, 25] : [320, 200];
    const area = await page.$eval('#canvas', canvas => {
        const r = canvas.getBoundingClientRect();
        return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
    await page.touchscreen.tap(
        area.left + (x + 0.5) / columns * area.width, area.top + (y + 0.5) / rows * area.height);
}

// The middle of the pixels of a 320x200 picture of palette indexes whose colours are
// `first` to `first + count - 1`.
function middle(picture, first, count) {
    let sx = 0, sy = 0, n = 0;
    for (let i = 0; i < 64000; ++i) {
        if (picture[i] < first || picture[i] >= first + count) continue;
        sx += i % 320, sy += Math.floor(i / 320), ++n;
    }
    assert.ok(n > 0, `no pixels of colours ${first} on`);
    return [Math.floor(sx / n), Math.floor(sy / n)];
}

// The run-length code of the picture files: a byte of C0h and above is a run of its low
// six bits of the next byte.
function decodePicture(coded) {
    const pixels = new Uint8Array(64000);
    for (let at = 0, p = 0; at < coded.length && p < 64000;) {
        let b = coded[at++], run = 1;
        if (b >= 0xC0) run = b & 0x3F, b = coded[at++];
        for (let k = 0; k < run && p < 64000; ++k) pixels[p++] = b;
    }
    return pixels;
}

// Where the menu's item 1..7 is: its label and frame in its group's four palette entries,
// in the menu picture of the native game folder.
const ITEM_GROUPS = [0, 16, 40, 24, 36, 20, 28, 32];
export function menuItem(item) {
    const picture = decodePicture(fs.readFileSync(path.join(web.gameDir, 'PICT.2')));
    return middle(picture, ITEM_GROUPS[item], 4);
}

// Where the lit lamp is on the canvas: the middle of its full-intensity colour.
export function litLampPlace(screen, lamp) {
    const [r, g, b] = LIT[lamp].split(',').map(Number);
    let sx = 0, sy = 0, n = 0;
    for (let i = 0; i < 64000; ++i) {
        const x = i % 320, y = Math.floor(i / 320);
        if ((x >= 3 && x <= 41 && y >= 32 && y <= 44) || (y >= 66 && y <= 74)) continue;
        if (screen[3 * i] == r && screen[3 * i + 1] == g && screen[3 * i + 2] == b) {
            sx += x, sy += y, ++n;
        }
    }
    return [Math.floor(sx / n), Math.floor(sy / n)];
}

// The board of a game that has begun: the countdown's 9 (its body at (65, 66)) in the
// score's green.
export function countdownShows(s) {
    const i = 3 * (66 * 320 + 65);
    return s[i] == 0 && s[i + 1] == 255 && s[i + 2] == 0;
}

// Plays `steps` lamps as they light, each by `press(lamp, screen)`, then the last one's again,
// which is wrong whatever the next step is (two steps in a row never share a lamp); waits
// for the name prompt.
export async function playAndLose(page, steps, press) {
    await web.waitForScreen(page, countdownShows, 'the countdown');
    let last = -1;
    let screen = null;
    for (let step = 1; step <= steps; ++step) {
        screen = await web.waitForScreen(
            page, s => litLamp(s) != last && litLamp(s) >= 0, `the lamp of step ${step}`);
        last = litLamp(screen);
        await press(last, screen);
    }
    await press(last, screen);
    return web.waitForScreen(page, namePrompt, 'the name prompt', 30000);
}

// The record file as the browser's storage holds it now, waited for until `test` holds.
export async function storedUntil(page, name, test, what) {
    let file = null;
    for (const end = Date.now() + 15000; Date.now() < end; await web.sleep(100)) {
        file = await web.storedRecord(page, name);
        if (file && test(file)) return file;
    }
    throw new Error(
        `${name} in the storage: ${what} did not come (${file && file.toString('hex')})`);
}
