// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page on a phone and as an app, in Debian's Chromium, headless: on a 390x844 screen with
// touch the setup, the menu and a game are played by taps alone (the lamps read from the
// canvas), the name is typed on the focused text field as a phone's keyboard types it and
// stored, the picture fills the width upright and the height on its side, nothing moves
// while it loads, and the Esc button leaves the setup; the page is an installable app that
// starts offline under its service worker, and a new build replaces the cache whole; a first
// visit with a storage quota of one byte reaches the menu and says the records cannot be
// kept; a second tab takes the game over and no hall of fame entry is lost; a store holding
// a folder and a path outside the game folder gives up only those, and heals at the save.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, it} from 'node:test';

import {answerSetup, hallEntry, hallPlaces, litLampPlace, MENU_READY, menuItem, nativePictures, nativeSetupScreen, playAndLose, shots, storedUntil, tap, waitForSame} from './screens.mjs';
import * as web from './support.mjs';

const PHONE = {
    width: 390,
    height: 844,
    isMobile: true,
    hasTouch: true,
    deviceScaleFactor: 3
};
const PHONE_ON_ITS_SIDE = {
    ...PHONE,
    width: 844,
    height: 390
};

// The setup's first list: the cards from row 7 on (0-based 6), No Sound the 11th.
const NO_SOUND_ROW = 16;

// The places of the canvas and the page's widest part, in CSS pixels.
const layout = page => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {
        left: r.left,
        top: r.top,
        width: r.width,
        height: r.height,
        scrollWidth: document.scrollingElement.scrollWidth,
        scrollHeight: document.scrollingElement.scrollHeight
    };
});

// The layout shifts of the page so far (the Layout Instability API's entries), collected
// from the start.
const SHIFTS = () => {
    window.kvraShifts = [];
    new PerformanceObserver(list => {
        for (const e of list.getEntries()) window.kvraShifts.push(e.value);
    }).observe({type: 'layout-shift', buffered: true});
};

// A first visit in `context`, its setup answered with No Sound by keys, at the menu.
async function visitToTheMenu(context, url, setupScreen, menu, what) {
    const page = await web.openPage(context, url, {width: 800, height: 600});
    await answerSetup(page, setupScreen, ['ArrowDown', 'Enter']);
    await waitForSame(page, menu, what);
    return page;
}

async function tapHallOfFameAway(page) {
    await web.sleep(500);
    await tap(page, 160, 190);
}

describe('the page on a phone and as an app', () => {
    let browser, served, menu, setupScreen;
    before(async () => {
        served = await web.serve();
        browser = await web.launch();
        menu = await nativePictures(
            browser, MENU_READY + shots('menu') + 'key Down\nkey Down\nkey Right\nkey Enter\n',
            'menu');
        setupScreen = await nativeSetupScreen(browser);
    });
    after(async () => {
        if (browser) await browser.close();
        if (served) served.server.close();
    });

    it('plays the setup, the menu and a game by taps alone and takes the name from the ' +
           'phone\'s keyboard',
       async () => {
           const context = await browser.createBrowserContext();
           try {
               const page =
                   await web.openPage(context, served.url, {viewport: PHONE, before: SHIFTS});
               // The setup: a tap selects No Sound (the highlight moves there), a second one
               // confirms it.
               await answerSetup(page, setupScreen, []);
               await tap(page, 20, NO_SOUND_ROW, {text: true});
               await web.waitForScreen(
                   page, s => s[3 * (640 * (16 * NO_SOUND_ROW + 8) + 100)] == 0,
                   'No Sound selected', 5000, {text: true});
               await tap(page, 20, NO_SOUND_ROW, {text: true});
               await waitForSame(page, menu, 'the menu after the tapped setup');
               assert.deepEqual(
                   await web.storedRecord(page, 'SOUNDS.CFG'), Buffer.from(web.NO_SOUND));
               // Upright: the picture as wide as the screen, nothing wider, nothing moved
               // while the page loaded; the page says that the lamps are tapped.
               const upright = await layout(page);
               assert.ok(Math.abs(upright.width - 390) < 0.5, JSON.stringify(upright));
               assert.ok(Math.abs(upright.height - 292.5) < 0.5, JSON.stringify(upright));
               assert.ok(upright.scrollWidth <= 390, JSON.stringify(upright));
               assert.deepEqual(await page.evaluate(() => window.kvraShifts), []);
               assert.match(await page.$eval('#hint', h => h.textContent), /^Tap the lamps/);
               // A second finger, on ÄÄNET while the first rests on the title, runs nothing.
               await web.sleep(300);
               const place = async (x, y) => {
                   const r = await page.$eval('#canvas', c => c.getBoundingClientRect().toJSON());
                   return [r.left + (x + 0.5) / 320 * r.width, r.top + (y + 0.5) / 200 * r.height];
               };
               const resting = await page.touchscreen.touchStart(...await place(160, 10));
               const second = await page.touchscreen.touchStart(...await place(...menuItem(2)));
               await web.sleep(200);
               await second.end();
               await resting.end();
               await web.sleep(500);
               await waitForSame(page, menu, 'the menu after two fingers');
               // A tap on PELAA, then each lamp as it lights, where the canvas shows it lit;
               // the last one again is wrong.
               await tap(page, ...menuItem(1));
               await playAndLose(
                   page, 5, (lamp, screen) => tap(page, ...litLampPlace(screen, lamp)));
               // The name: the hidden field has the focus (and keeps it at a tap). A phone's
               // keyboard composes "TAQ" and corrects it to "TAP" (no keys, only the field's
               // input), then its Enter comes as a key.
               await web.sleep(300);
               await tap(page, 160, 100);
               assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
               const cdp = await page.createCDPSession();
               await cdp.send(
                   'Input.imeSetComposition', {text: 'TAQ', selectionStart: 3, selectionEnd: 3});
               await web.sleep(100);
               await cdp.send('Input.insertText', {text: 'TAP'});
               await web.sleep(100);
               await page.keyboard.press('Enter');
               const hall = await storedUntil(
                   page, 'KVRA.HI', f => hallEntry(f, 9).name == 'TAP', 'TAP at place 9');
               assert.deepEqual(hallEntry(hall, 9), {name: 'TAP', score: 5, check: 5 + 84});
               assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing');
               await tapHallOfFameAway(page);
               await waitForSame(page, menu, 'the menu after the hall of fame');
               // On its side: as tall as the screen, the footer beside the picture.
               await page.setViewport(PHONE_ON_ITS_SIDE);
               await web.sleep(300);
               const side = await layout(page);
               assert.ok(Math.abs(side.height - 390) < 0.5, JSON.stringify(side));
               assert.ok(Math.abs(side.width - 520) < 0.5, JSON.stringify(side));
               assert.ok(side.scrollWidth <= 844 && side.scrollHeight <= 390, JSON.stringify(side));
               await waitForSame(page, menu, 'the menu on its side');
               // The sound setup again from the footer's link, left with the Esc button: the
               // choice is kept and the game follows.
               await page.setViewport(PHONE);
               await Promise.all([page.waitForNavigation(), page.tap('#setup')]);
               await answerSetup(page, setupScreen, []);
               await page.tap('#esc');
               await waitForSame(page, menu, 'the menu after the setup left with Esc');
               assert.deepEqual(
                   await web.storedRecord(page, 'SOUNDS.CFG'), Buffer.from(web.NO_SOUND));
               assert.deepEqual(page.problems, []);
           } finally {
               await context.close();
           }
       });

    it('is an installable app that starts offline, and a new build replaces it whole', async () => {
        // A copy of the page served on an origin of its own, in the browser's own profile
        // (an app is not installed from a private one).
        const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'kvra-site-'));
        fs.cpSync(web.site, copy, {recursive: true});
        let own = await web.serve(copy);
        const port = new URL(own.url).port;
        const stop = () => new Promise(resolve => {
            own.server.closeAllConnections();
            own.server.close(resolve);
        });
        const page = await web.openPage(browser, own.url, {width: 800, height: 600});
        try {
            await answerSetup(page, setupScreen, ['ArrowDown', 'Enter']);
            await waitForSame(page, menu, 'the menu on the app\'s first visit');
            // The whole page is cached, each file as the build made it.
            const cached = await page.evaluate(async () => {
                await navigator.serviceWorker.ready;
                const names = await caches.keys();
                const files = {};
                for (const name of names) {
                    const cache = await caches.open(name);
                    for (const request of await cache.keys()) {
                        const bytes =
                            new Uint8Array(await (await cache.match(request)).arrayBuffer());
                        const digest = await crypto.subtle.digest('SHA-256', bytes);
                        files[new URL(request.url).pathname.slice(1)] =
                            Array.from(new Uint8Array(digest), b => b.toString(16).padStart(2, '0'))
                                .join('');
                    }
                }
                return {names, files};
            });
            const sha = file => crypto.createHash('sha256')
                                    .update(fs.readFileSync(path.join(copy, file)))
                                    .digest('hex');
            // (The compressed copies beside the files are the server's, not the page's.)
            const site =
                fs.readdirSync(copy).filter(f => f != 'sw.js' && !/\.(gz|br)$/.test(f)).sort();
            assert.equal(cached.names.length, 1, JSON.stringify(cached.names));
            assert.deepEqual(Object.keys(cached.files).sort(), site);
            for (const f of site) assert.equal(cached.files[f], sha(f), f);
            // Chromium's own judge finds nothing that keeps it from being installed.
            await page.reload();
            await waitForSame(page, menu, 'the menu under the service worker');
            const cdp = await page.createCDPSession();
            const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
            assert.deepEqual(installabilityErrors, []);
            const manifest = await cdp.send('Page.getAppManifest');
            assert.deepEqual(manifest.errors, []);
            // No network: the game starts all the same.
            await stop();
            await page.reload();
            await waitForSame(page, menu, 'the menu with no network');
            assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller));
            // A new build: its worker is fetched, waits for this page's build, and takes
            // over when the page starts again, which then shows the new build alone.
            const marker = '<!-- the next build -->';
            const index = path.join(copy, 'index.html');
            fs.writeFileSync(
                index, fs.readFileSync(index, 'utf8').replace('</body>', marker + '</body>'));
            const worker = path.join(copy, 'sw.js');
            const rebuild = (build, files) => {
                let text = fs.readFileSync(worker, 'utf8')
                               .replace(/var BUILD = '[^']*'/, `var BUILD = '${build}'`);
                for (const f of files) {
                    text = text.replace(
                        new RegExp(`"${f.replace('.', '\\.')}":"[0-9a-f]+"`), `"${f}":"${sha(f)}"`);
                }
                fs.writeFileSync(worker, text);
            };
            rebuild('next', ['index.html']);
            own = await web.serve(copy, port);
            const waiting = async () => {
                for (const end = Date.now() + 20000; Date.now() < end; await web.sleep(200)) {
                    const state = await page.evaluate(async () => {
                        const r = await navigator.serviceWorker.getRegistration();
                        if (r) await r.update().catch(() => {});
                        return r && r.waiting ? 'waiting' :
                            r && r.installing ? 'installing' :
                                                'none';
                    });
                    if (state == 'waiting') return;
                }
                throw new Error('the new build\'s worker did not come');
            };
            await waiting();
            // The browser may hold the handover back for a start or two (while it has work
            // of the old worker's for the page): such a start plays the old build, whole; the
            // new one is there by a later one.
            const newBuild = () => page.evaluate(
                marker => document.documentElement.outerHTML.includes(marker), marker);
            for (let start = 1; start <= 4; start++) {
                await page.reload();
                // The handover loads the page once more, which ends a look at the first.
                for (let looks = 0;; looks++) {
                    try {
                        await waitForSame(
                            page, menu, `the menu at start ${start} after the next build`);
                        break;
                    } catch (error) {
                        if (looks == 3 || !/context was destroyed/.test(error.message)) throw error;
                    }
                }
                if (await newBuild()) break;
            }
            assert.ok(await newBuild(), 'the next build took over');
            assert.deepEqual(await page.evaluate(() => caches.keys()), ['kvra-next']);
            // A build whose files the server does not all have yet (start.js is not the one
            // the worker knows) is not taken at all: the next build stays whole.
            fs.appendFileSync(path.join(copy, 'start.js'), '\n// a later start.js\n');
            rebuild('broken', []);
            await page.evaluate(async () => {
                const r = await navigator.serviceWorker.getRegistration();
                await r.update().catch(() => {});
            });
            await page.waitForFunction(async () => {
                const r = await navigator.serviceWorker.getRegistration();
                return !r.installing;
            }, {timeout: 20000, polling: 200});
            assert.equal(
                await page.evaluate(
                    async () => !!(await navigator.serviceWorker.getRegistration()).waiting),
                false);
            assert.deepEqual(await page.evaluate(() => caches.keys()), ['kvra-next']);
            await stop();
            await page.reload();
            await waitForSame(page, menu, 'the next build with no network');
        } finally {
            await page.close();
            if (own.server.listening) await stop();
            fs.rmSync(copy, {recursive: true, force: true});
        }
    });

    it('reaches the menu on a first visit with a storage quota of one byte and says the ' +
           'records cannot be kept',
       async () => {
           const context = await browser.createBrowserContext();
           try {
               // The origin's storage has room for one byte, from before the first visit.
               const page = await web.openPage(context, served.url, {
                   width: 800,
                   height: 600,
                   prepare: async page => {
                       const cdp = await page.createCDPSession();
                       await cdp.send(
                           'Storage.overrideQuotaForOrigin',
                           {origin: new URL(served.url).origin, quotaSize: 1});
                   }
               });
               await answerSetup(page, setupScreen, ['ArrowDown', 'Enter']);
               await waitForSame(page, menu, 'the menu with a full storage');
               assert.match(await page.$eval('#notice', n => n.textContent), /cannot be kept/);
               assert.equal(await web.storedRecord(page, 'SOUNDS.CFG'), null);
               assert.deepEqual(page.problems, []);
           } finally {
               await context.close();
           }
       });

    it('lets a second tab take the game over, and no hall of fame entry of either is lost',
       async () => {
           const context = await browser.createBrowserContext();
           try {
               const first = await visitToTheMenu(
                   context, served.url, setupScreen, menu, 'the first tab\'s menu');
               // The second tab says the game is open elsewhere, and runs nothing.
               const second = await web.openPage(context, served.url, {width: 800, height: 600});
               await second.waitForFunction(
                   () => /open in another tab/.test(document.getElementById('notice').textContent),
                   {timeout: 10000});
               assert.equal(
                   await second.evaluate(() => document.body.dataset.firstFrameMs), undefined);
               // The first tab plays and is typing its name when the second takes over: the
               // name so far is kept, saved before the second one reads the store.
               await first.bringToFront();
               await web.sleep(300);
               await first.keyboard.press('Enter');
               await playAndLose(first, 5, lamp => first.keyboard.press('asdf'[lamp]));
               await first.keyboard.type('ONE');
               await web.sleep(300);
               await second.bringToFront();
               await second.click('#notice-action');
               await first.waitForFunction(
                   () => /moved to another tab/.test(document.getElementById('notice').textContent),
                   {timeout: 20000});
               await waitForSame(second, menu, 'the second tab\'s menu');
               const kept = await web.storedRecord(second, 'KVRA.HI');
               assert.deepEqual(hallPlaces(kept).slice(7), ['TIETOKONE 6', 'ONE 5', 'TIETOKONE 4']);
               // The second tab's own entry goes in beside it.
               await web.sleep(300);
               await second.keyboard.press('Enter');
               await playAndLose(second, 7, lamp => second.keyboard.press('asdf'[lamp]));
               await second.keyboard.type('TWO');
               await second.keyboard.press('Enter');
               const both = await storedUntil(
                   second, 'KVRA.HI', f => hallEntry(f, 8).name == 'TWO', 'TWO at place 8');
               assert.deepEqual(hallPlaces(both).slice(7), ['TWO 7', 'TIETOKONE 6', 'ONE 5']);
               assert.deepEqual(first.problems, []);
               assert.deepEqual(second.problems, []);
           } finally {
               await context.close();
           }
       });

    it('takes only the records from the store, leaves a folder and a path outside the game ' +
           'folder out, and heals the store at the next save',
       async () => {
           const context = await browser.createBrowserContext();
           try {
               const page = await visitToTheMenu(
                   context, served.url, setupScreen, menu, 'the menu before the store is damaged');
               await page.close();
               // The store damaged behind the page's back, from another page of its origin.
               const other = await context.newPage();
               await other.goto(served.url + 'manifest.webmanifest');
               await web.storeEntry(other, '/kvra/../data/PICT.2', Buffer.alloc(7029, 0xC1));
               await web.storeEntry(other, '/kvra/KVRA.HI', null, 0o40755);
               await web.storeEntry(other, '/kvra/notes/KEYS', Buffer.from('QWER'));
               await other.close();
               const again = await web.openPage(context, served.url, {width: 800, height: 600});
               // The menu picture is the game's own (PICT.2 untouched), the game runs.
               await waitForSame(again, menu, 'the menu with the damaged store');
               assert.deepEqual(again.problems, []);
               const said = again.warnings.filter(w => /no record of the game/.test(w));
               assert.equal(said.length, 1, JSON.stringify(again.warnings));
               for (const key of ['/kvra/../data/PICT.2', '/kvra/KVRA.HI', '/kvra/notes/KEYS']) {
                   assert.ok(said[0].includes(key), said[0]);
               }
               // The start saved the hall of fame anew: the store holds the three records,
               // regular files, and nothing else.
               for (const end = Date.now() + 10000; Date.now() < end; await web.sleep(100)) {
                   if (Object.keys(await web.storedEntries(again)).length == 3) break;
               }
               assert.deepEqual(await web.storedEntries(again), {
                   '/kvra/KEYS': 0o100644,
                   '/kvra/KVRA.HI': 0o100644,
                   '/kvra/SOUNDS.CFG': 0o100644
               });
               assert.equal((await web.storedRecord(again, 'KVRA.HI')).length, 250);
               assert.equal((await web.storedRecord(again, 'KEYS')).toString(), 'ASDF');
           } finally {
               await context.close();
           }
       });
});
