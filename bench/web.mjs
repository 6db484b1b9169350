// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's figures in headless Chromium, through the page's own server: the time from the
// start of the page's load to its first canvas frame on a first visit and on a later one;
// and, in the same browser, the CPU that the steady menu costs, silent and with a sound
// card's song playing, beside the floor page (bench/floor.html: a canvas that puts a band the
// size of the fire every animation frame and does nothing else): all of Chromium's processes
// together, and the renderer's main thread alone, each as a share of one core, and the main
// thread's wakes a second (its context switches). Each round measures every page once, in
// an order shuffled anew, one page open at a time; the figures are the medians of the rounds.
// With the song, the audio output's latency meanwhile.
// Environment as for the browser tests (KVRA_WEB_SITE, KVRA_GAME_DIR); KVRA_BENCH_ROUNDS
// (3) and KVRA_BENCH_SECONDS (15) set the rounds and the seconds measured in each.
import fs from 'node:fs';
import path from 'node:path';

import * as web from '../tests/web/support.mjs';

const ROUNDS = Math.max(1, Number(process.env.KVRA_BENCH_ROUNDS) || 3);
const SECONDS = Math.max(1, Number(process.env.KVRA_BENCH_SECONDS) || 15);

function readStat(file) {
    const stat = fs.readFileSync(file, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

const ticksOf = fields => Number(fields[11]) + Number(fields[12]);

// The CPU ticks (USER_HZ) of a process and of each of its descendants, and of some of their
// threads: the renderers' main threads (with their context switches) and the audio's (the
// threads that render, resample and play it, named so, and the audio service's process),
// each by its process or thread id, so that one that ends meanwhile takes nothing away.
function cpuNow(root) {
    const parents = new Map(), ticks = new Map();
    const all = new Map(), main = new Map(), switches = new Map(), audio = new Map();
    for (const name of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const fields = readStat(`/proc/${name}/stat`);
            parents.set(Number(name), Number(fields[1]));
            ticks.set(Number(name), ticksOf(fields));
        } catch {
            // gone meanwhile
        }
    }
    const descendant = pid => {
        for (let p = pid; p; p = parents.get(p)) {
            if (p == root) return true;
        }
        return false;
    };
    for (const [pid, value] of ticks) {
        if (!descendant(pid)) continue;
        all.set(pid, value);
        try {
            const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            if (command.includes('audio.mojom.AudioService')) {
                audio.set(pid, value);
                continue;
            }
            for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
                const comm = fs.readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8');
                if (/audio/i.test(comm))
                    audio.set(
                        `${pid}/${task}`, ticksOf(readStat(`/proc/${pid}/task/${task}/stat`)));
            }
            if (!command.includes('--type=renderer')) continue;
            main.set(pid, ticksOf(readStat(`/proc/${pid}/task/${pid}/stat`)));
            const status = fs.readFileSync(`/proc/${pid}/task/${pid}/status`, 'utf8');
            let count = 0;
            for (const m of status.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)$/gm)) {
                count += Number(m[1]);
            }
            switches.set(pid, count);
        } catch {
            // gone meanwhile
        }
    }
    return {all, main, audio, switches, at: Date.now()};
}

// What the processes or threads of `after` gained since `before` (all of it for those that
// were not there yet).
function gained(before, after) {
    let sum = 0;
    for (const [key, value] of after) sum += Math.max(0, value - (before.get(key) || 0));
    return sum;
}

// Shares of one core (and wakes a second) over SECONDS of what the browser runs now.
async function measure(browser) {
    const pid = browser.process().pid;
    const before = cpuNow(pid);
    await web.sleep(SECONDS * 1000);
    const after = cpuNow(pid);
    const seconds = (after.at - before.at) / 1000;
    const share = kind => gained(before[kind], after[kind]) / seconds;
    // (Ticks are hundredths of a second: so many a second is a share in per cent.)
    return {
        all: share('all'),
        main: share('main'),
        audio: share('audio'),
        wakes: share('switches')
    };
}

const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const served = await web.serve();
const floorServed = await web.serve(path.dirname(new URL(import.meta.url).pathname));
const browser = await web.launch();
try {
    // The first visit's first frame is the sound setup's screen; a later visit's is the
    // game's title on the text screen.
    const firstFrame = async page => {
        await page.waitForFunction(() => document.body.dataset.firstFrameMs, {timeout: 20000});
        return Number(await page.evaluate(() => document.body.dataset.firstFrameMs));
    };
    const setups = [], titles = [];
    for (let run = 0; run < 3; ++run) {
        const context = await browser.createBrowserContext();
        const page = await web.openPage(context, served.url);
        setups.push(await firstFrame(page));
        await web.sleep(300);
        await page.keyboard.press('ArrowDown');  // No Sound
        await page.keyboard.press('Enter');
        for (const end = Date.now() + 10000;
             Date.now() < end && !(await web.storedRecord(page, 'SOUNDS.CFG'));) {
            await web.sleep(50);
        }
        await page.reload();
        titles.push(await firstFrame(page));
        await context.close();
    }
    console.log(
        `page load to its first canvas frame: first visit (the sound setup) ` +
        `${median(setups).toFixed(0)} ms, later visits (the game's title) ` +
        `${median(titles).toFixed(0)} ms (median of 3 each; target within 1 s)`);

    // The pages measured: each opened anew, brought to its steady state, measured, closed.
    // The game's page starts with the sound card of the kind in its storage (its first
    // visit made the storage); a key lets it sound.
    let audio = null;
    const menu = card => async () => {
        const page = await web.openPage(browser, served.url);
        await firstFrame(page);
        await web.storeRecord(page, 'SOUNDS.CFG', card);
        await page.reload();
        await firstFrame(page);
        await web.sleep(8000);  // the game's intro, then the menu's fire
        await page.keyboard.press('Shift');
        await web.sleep(2000);
        return page;
    };
    const kinds = {
        floor: {
            what: 'the floor page (a 320x200 canvas at 960x720 putting a 230x48 band every frame)',
            open: async () => {
                const page = await web.openPage(browser, floorServed.url + 'floor.html');
                await web.sleep(2000);
                return page;
            },
        },
        silent: {what: 'the menu, no sound', open: menu(web.NO_SOUND)},
        song: {what: 'the menu with the card\'s song', open: menu(web.SB16_CARD)},
    };
    const figures = Object.fromEntries(Object.keys(kinds).map(k => [k, []]));
    const first = await web.openPage(browser, served.url);  // the game's storage, once
    await firstFrame(first);
    await first.close();
    for (let round = 0; round < ROUNDS; ++round) {
        const order = Object.keys(kinds);
        for (let i = order.length - 1; i > 0; --i) {
            const j = Math.floor(Math.random() * (i + 1));
            [order[i], order[j]] = [order[j], order[i]];
        }
        for (const kind of order) {
            const page = await kinds[kind].open();
            figures[kind].push(await measure(browser));
            if (kind == 'song') audio = await page.evaluate(() => window.kvraAudio);
            if (page.problems.length) throw new Error(`${kind}: ${page.problems.join('; ')}`);
            await page.close();
        }
    }
    const steady =
        Object.fromEntries(Object.entries(figures).map(([kind, list]) => [kind, {
                                                           all: median(list.map(f => f.all)),
                                                           main: median(list.map(f => f.main)),
                                                           audio: median(list.map(f => f.audio)),
                                                           wakes: median(list.map(f => f.wakes)),
                                                       }]));
    console.log(
        `steady CPU in Chromium (headless, software compositing, a 960x760 viewport), as a ` +
        `share of one core: all of Chromium's processes together; the renderer's main ` +
        `thread, with its wakes a second; and the audio's threads and service (rendering, ` +
        `resampling and playing it, which the floor has none of); medians of ${ROUNDS} ` +
        `rounds of ${SECONDS} s, each round the pages in a shuffled order, one at a time:`);
    for (const [kind, f] of Object.entries(steady)) {
        const against = kind == 'floor' ?
            '' :
            ` (${(f.all / steady.floor.all).toFixed(2)}x the floor; main thread ` +
                `${(f.main / steady.floor.main).toFixed(2)}x; without the audio ` +
                `${((f.all - f.audio) / (steady.floor.all - steady.floor.audio)).toFixed(2)}x)`;
        console.log(
            `  ${kinds[kind].what}: ${f.all.toFixed(1)} %, main thread ${f.main.toFixed(1)} % ` +
            `with ${f.wakes.toFixed(0)} wakes a second, audio ${f.audio.toFixed(1)} %${against}`);
    }
    console.log('  target: the menu with the song within 1.5x the floor');
    console.log(
        `the song's audio through the ${audio && audio.output}: queue ` +
        `${audio && audio.meanQueueMs.toFixed(1)} ms on the mean (lead ` +
        `${audio && audio.leadMs.toFixed(1)} ms), the browser's output ` +
        `${audio && audio.outputLatencyMs.toFixed(1)} ms more; ${audio && audio.starvedFrames} ` +
        `frames of silence with the queue empty`);
} finally {
    await browser.close();
    await served.server.close();
    await floorServed.server.close();
}
