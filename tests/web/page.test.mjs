// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's page in Debian's Chromium, headless: it loads without a console error, runs
// the sound setup on the canvas on a first visit (the same screen as the native setup) and
// keeps its SOUNDS.CFG, shows the same menu as the native game, goes to full screen and
// back, plays a game by the lamps on the canvas with keyboard keys and the speaker's tones
// through its audio output, runs without storage, plays a card's song from the first key,
// runs the setup again from its link, keeps a hall of fame score across a reload, and quits
// to the text screen. The steps share one browser profile, in order, as a player's visits
// would.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {answerSetup, hallEntry, MENU_KEYS_TO_QUIT, MENU_READY, nativePictures, nativeSetupScreen, playAndLose, shots, storedUntil, waitForSame} from './screens.mjs';
import * as web from './support.mjs';

// The greys of the hall of fame's stars: 6-bit levels 7, 9, ... 35.
const STAR_LEVELS = new Set(Array.from({length: 15}, (_, i) => {
    const v = 2 * (i + 1) + 5;
    return (v << 2) | (v >> 4);
}));
function starShade(r, g, b) { return r == g && g == b && STAR_LEVELS.has(r); }

// The page's audio figures (audio.js), or null before its output has started.
const audioFigures = page => page.evaluate(() => window.kvraAudio || null);

// Waits until the page's output has played frames of sound: `level` is the loudest sample
// it must have heard at least.
async function waitForSound(page, level, what) {
    try {
        await page.waitForFunction(
            level =>
                window.kvraAudio && window.kvraAudio.played > 0 && window.kvraAudio.peak >= level,
            {timeout: 10000}, level);
    } catch {
        throw new Error(`${what}: no sound (${JSON.stringify(await audioFigures(page))})`);
    }
    return audioFigures(page);
}

describe('the page in Chromium', () => {
    let browser, served, page, menu, setupScreen;
    before(async () => {
        served = await web.serve();
        browser = await web.launch();
    });
    after(async () => {
        if (browser) await browser.close();
        if (served) served.server.close();
    });

    it('runs the setup on a first visit, keeps its choice and shows the native menu', async () => {
        menu =
            await nativePictures(browser, MENU_READY + shots('menu') + MENU_KEYS_TO_QUIT, 'menu');
        setupScreen = await nativeSetupScreen(browser);
        page = await web.openPage(browser, served.url);
        // No Sound, one below the Sound Blaster 16 that the machine has.
        await answerSetup(page, setupScreen, ['ArrowDown', 'Enter']);
        await waitForSame(page, menu, 'the menu');
        assert.deepEqual(page.problems, []);
        assert.deepEqual(await web.storedRecord(page, 'SOUNDS.CFG'), Buffer.from(web.NO_SOUND));
        // The canvas: a whole multiple of 320x200, shown at 4:3 in its box.
        const fit = await page.evaluate(() => {
            const canvas = document.getElementById('canvas');
            const box = canvas.parentElement.getBoundingClientRect();
            const shown = canvas.getBoundingClientRect();
            return {
                width: canvas.width,
                height: canvas.height,
                shownW: shown.width,
                shownH: shown.height,
                boxW: box.width,
                boxH: box.height
            };
        });
        assert.equal(fit.width % 320, 0);
        assert.equal(fit.height, fit.width / 320 * 200);
        assert.ok(Math.abs(fit.shownW / fit.shownH - 4 / 3) < 0.01, JSON.stringify(fit));
        assert.ok(
            fit.shownW <= fit.boxW + 0.5 && fit.shownH <= fit.boxH + 0.5, JSON.stringify(fit));
        const scale = fit.width / 320;
        assert.ok(320 * scale <= fit.shownW && 200 * scale <= fit.shownH, JSON.stringify(fit));
        assert.ok(
            320 * (scale + 1) > fit.shownW || 200 * (scale + 1) > fit.shownH,
            'the largest whole multiple that fits: ' + JSON.stringify(fit));
        // Alt+Enter puts the screen in full screen and takes it out again; Enter on the
        // footer's button, which Tab reaches, puts it there too. The game sees none of these.
        const altEnter = async () => {
            await page.keyboard.down('Alt');
            await page.keyboard.press('Enter');
            await page.keyboard.up('Alt');
        };
        const buttonEnter = async () => {
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'full');
            await page.keyboard.press('Enter');
        };
        for (const [toggle, expected] of [
                 [altEnter, 'screen'], [altEnter, null], [buttonEnter, 'screen'],
                 [altEnter, null]]) {
            await toggle();
            await page.waitForFunction(
                id => (document.fullscreenElement ? document.fullscreenElement.id : null) === id,
                {timeout: 5000}, expected);
        }
        await page.evaluate(() => document.activeElement.blur());
        await waitForSame(page, menu, 'the menu after full screen and back');
    });

    it('plays the first lamps of a game on the keys and enters the hall of fame', async () => {
        await web.sleep(300);  // the menu throws away keys until its fire runs
        // The sound settings: the PC speaker (no card here: the highlight goes from "no sound"
        // up to it), confirmed, a key back to the menu, and left to the game's item.
        for (const [key, pause] of [
                 ['ArrowRight', 100], ['Enter', 500], ['ArrowUp', 100], ['Enter', 300],
                 ['Space', 1000], ['ArrowLeft', 300]]) {
            await page.keyboard.press(key);
            await web.sleep(pause);
        }
        await page.keyboard.press('Enter');
        // The keys a to f by the lamps as they light, one key a step (a step's lamp is told by
        // its colour), then the last one's again: the game ends with 5.
        await playAndLose(page, 5, lamp => page.keyboard.press('asdf'[lamp]));
        // The beeps and the game over's tones came through the page's audio output: the
        // speaker's square wave at its level (4608 of full scale) in the speaker's stream.
        const sound = await waitForSound(page, 0.1, 'the speaker');
        assert.equal(sound.output, 'worklet');
        assert.equal(sound.rate, 44100);
        assert.ok(Math.abs(sound.peak - 4608 / 32768) < 0.005, JSON.stringify(sound));
        await page.keyboard.type('WEB');
        await page.keyboard.press('Enter');
        // Saved means stored: the browser's storage has the new table.
        const file = await storedUntil(
            page, 'KVRA.HI', f => f.length == 250 && hallEntry(f, 9).name == 'WEB', 'WEB at 9');
        assert.equal(file.length, 250);
        assert.deepEqual(hallEntry(file, 9), {name: 'WEB', score: 5, check: 5 + 'W'.charCodeAt(0)});
        assert.deepEqual(hallEntry(file, 10), {name: 'TIETOKONE', score: 4, check: 88});
        assert.deepEqual(page.problems, []);
    });

    it('runs without storage and says that it keeps no records', async () => {
        const context = await browser.createBrowserContext();
        try {
            const bare = await context.newPage();
            await bare.setViewport({width: 800, height: 600});
            // A browser that gives this page no IndexedDB at all.
            await bare.evaluateOnNewDocument(() => {
                Object.defineProperty(window, 'indexedDB', {value: undefined});
            });
            bare.problems = [];
            bare.on('console', m => m.type() == 'error' && bare.problems.push(m.text()));
            bare.on('pageerror', e => bare.problems.push(e.message));
            await bare.goto(served.url);
            // The setup's choice reaches the game all the same, kept in the page's memory.
            await answerSetup(bare, setupScreen, ['ArrowDown', 'Enter']);
            await waitForSame(bare, menu, 'the menu without storage');
            assert.match(await bare.$eval('#notice', n => n.textContent), /keeps no records/);
            assert.deepEqual(bare.problems, []);
        } finally {
            await context.close();
        }
    });

    it('plays a card\'s song from the first key and runs the setup again from its link',
       async () => {
           // The Sound Blaster 16 that setup saves for these keys.
           const card = web.SB16_CARD;
           const cardKeys = [
               'Enter', 'Enter', 'Enter', 'Enter', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'Enter',
               'ArrowDown', 'Enter'
           ];
           // The sound settings offer the card (its line green, not red) only when the kit has it.
           const settings = await nativePictures(
               browser,
               MENU_READY + 'key Right\nkey Enter\nwait 500\n' + shots('sound') +
                   'key Esc\nuntil-dac 40 0 0 63 5000\nwait 300\nkey Down\nkey Down\nkey Enter\n',
               'sound', {'SOUNDS.CFG': Buffer.from(card)});
           const context = await browser.createBrowserContext();
           try {
               const carded = await web.openPage(context, served.url);
               await answerSetup(carded, setupScreen, cardKeys);
               // The menu comes only after the kit has started and the module library has loaded
               // the four songs; a failure would end the program with the kit's error.
               await waitForSame(carded, menu, 'the menu with a sound card');
               assert.deepEqual(await web.storedRecord(carded, 'SOUNDS.CFG'), Buffer.from(card));
               // The page's link runs the setup again; Esc there keeps the card, and the game
               // follows. Nothing has been clicked or typed for this page since (Esc lets no
               // page sound): the song plays from the start, unheard, until a key.
               await carded.click('#setup');
               await answerSetup(carded, setupScreen, ['Escape']);
               await waitForSame(carded, menu, 'the menu after the setup again');
               assert.equal(await carded.evaluate(() => location.search), '');
               assert.deepEqual(await web.storedRecord(carded, 'SOUNDS.CFG'), Buffer.from(card));
               await web.sleep(300);
               assert.equal(await audioFigures(carded), null);
               await carded.keyboard.press('ArrowRight');
               const sound = await waitForSound(carded, 0.05, 'the menu\'s song');
               assert.equal(sound.output, 'worklet');
               assert.equal(sound.rate, 22050);
               await carded.keyboard.press('Enter');
               await waitForSame(carded, settings, 'the sound settings with the card');
               assert.deepEqual(carded.problems, []);
               // A page without an AudioWorklet (an old browser, a page not served securely)
               // plays the same stream as buffers, one after the other, from its first key on.
               // (The game is one tab's at a time: the first one is closed.)
               await carded.close();
               const older = await context.newPage();
               await older.evaluateOnNewDocument(() => {
                   delete window.AudioWorkletNode;
               });
               await older.goto(served.url);
               await older.waitForFunction(
                   () => document.body.dataset.firstFrameMs, {timeout: 20000});
               await older.keyboard.press('Shift');  // a key for the browser, none for the game
               const buffered = await waitForSound(older, 0.05, 'the page without a worklet');
               assert.equal(buffered.output, 'buffers');
           } finally {
               await context.close();
           }
       });

    it('moves the menu on a game pad, takes the letters of the host\'s keyboard layout and ' +
           'stores the keys',
       async () => {
           // The menu with its second item lit, after the pad's d-pad right.
           const second = await nativePictures(
               browser,
               MENU_READY + 'pad Right\nwait 300\n' + shots('pad') + 'key Left\n' +
                   MENU_KEYS_TO_QUIT,
               'pad');
           const context = await browser.createBrowserContext();
           try {
               // A pad in the standard layout, as the Gamepad API gives it, worked by the test.
               const other = await web.openPage(context, served.url, {
                   before: () => {
                       const buttons = Array.from(
                           {length: 17}, () => ({pressed: false, touched: false, value: 0}));
                       window.testPad = {
                           id: 'test pad',
                           index: 0,
                           connected: true,
                           mapping: 'standard',
                           timestamp: 0,
                           buttons,
                           axes: [0, 0, 0, 0]
                       };
                       navigator.getGamepads = () => [window.testPad, null, null, null];
                   }
               });
               await answerSetup(other, setupScreen, ['ArrowDown', 'Enter']);
               await waitForSame(other, menu, 'the menu');
               await web.sleep(300);
               // The pad shows itself with a press of its d-pad right: the menu's highlight moves
               // on to the second item. The stick pushed left brings it back.
               await other.evaluate(() => {
                   window.testPad.buttons[15] = {pressed: true, touched: true, value: 1};
                   window.dispatchEvent(new Event('gamepadconnected'));
               });
               await web.sleep(100);
               await other.evaluate(() => {
                   window.testPad.buttons[15] = {pressed: false, touched: false, value: 0};
               });
               await waitForSame(other, second, 'the menu\'s second item lit by the pad');
               await other.evaluate(() => {
                   window.testPad.axes[0] = -1;
               });
               await web.sleep(100);
               await other.evaluate(() => {
                   window.testPad.axes[0] = 0;
               });
               await waitForSame(other, menu, 'the menu\'s first item lit again by the stick');
               await web.sleep(300);
               for (const key of ['ArrowDown', 'ArrowRight', 'Enter']) {  // item 4, the keys
                   await other.keyboard.press(key);
                   await web.sleep(100);
               }
               await web.sleep(500);
               // An AZERTY keyboard: the keys in the places of Q, W, E and R type a, z, e and r.
               const cdp = await other.createCDPSession();
               for (const [key, code] of [
                        ['a', 'KeyQ'], ['z', 'KeyW'], ['e', 'KeyE'], ['r', 'KeyR']]) {
                   await cdp.send(
                       'Input.dispatchKeyEvent', {type: 'keyDown', key, code, text: key});
                   await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code});
                   await web.sleep(150);
               }
               let keys = null;
               for (const end = Date.now() + 10000; Date.now() < end; await web.sleep(100)) {
                   keys = await web.storedRecord(other, 'KEYS');
                   if (keys && keys.toString('latin1') == 'AZER') break;
               }
               assert.equal(keys && keys.toString('latin1'), 'AZER');
               assert.deepEqual(other.problems, []);
           } finally {
               await context.close();
           }
       });

    it('shows the stored hall of fame again after a reload and quits to the text screen',
       async () => {
           const stored = await web.storedRecord(page, 'KVRA.HI');
           // The native title screen, before its fade: its first line is the closing screen's.
           const titleDir = web.runNative('shot title.png\n' + MENU_READY + MENU_KEYS_TO_QUIT);
           const title = await web.decodePng(browser, path.join(titleDir, 'title.png'));
           fs.rmSync(titleDir, {recursive: true, force: true});
           const hall = await nativePictures(
               browser,
               MENU_READY +
                   'key Down\nkey Down\nkey Down\nkey Enter\nuntil-pixel 53 42 1 5000\nwait 300\n' +
                   shots('hall') + 'key Space\nuntil-dac 32 0 0 63 5000\nwait 300\n' +
                   'key Up\nkey Right\nkey Enter\n',
               'hall', {'KVRA.HI': stored});
           await page.reload();
           await waitForSame(page, menu, 'the menu after the reload');
           await web.sleep(300);
           for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) {
               await page.keyboard.press(key);
               await web.sleep(100);
           }
           await waitForSame(page, hall, 'the hall of fame', starShade);
           assert.deepEqual(await web.storedRecord(page, 'KVRA.HI'), stored);
           // Out of the table and quitting from the menu: the text screen's closing lines, exit 0.
           await page.keyboard.press('Space');
           await web.sleep(1000);
           for (const key of ['ArrowUp', 'ArrowRight', 'Enter']) {
               await page.keyboard.press(key);
               await web.sleep(300);
           }
           await page.waitForFunction(
               () => document.body.dataset.exitCode !== undefined, {timeout: 10000});
           assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
           assert.deepEqual(
               page.lines.slice(-3),
               ['Kalvo Valley Reactor Alert', 'Kiitos pelaamisesta! - Vapor Lynx & Kvarton', '']);
           // The closing lines stay on the canvas: the first as the title's, the second drawn in
           // the same grey, and below them (past the cursor's row) nothing.
           const closing = await web.readScreen(page, {text: true});
           assert.ok(closing, 'the canvas shows the text screen');
           const row = (picture, from, to) => picture.subarray(640 * 3 * from, 640 * 3 * to);
           assert.ok(row(closing, 0, 16).equals(row(title, 0, 16)), 'the first line');
           const grey = [...row(closing, 16, 32)].filter((v, i) => i % 3 == 0 && v == 0xAA).length;
           assert.ok(grey > 500, `the second line: ${grey} grey pixels`);
           assert.ok(row(closing, 64, 400).every(v => v == 0), 'nothing below the lines');
           assert.deepEqual(page.problems, []);
       });
});
