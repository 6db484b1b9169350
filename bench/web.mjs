// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's figures in headless Chromium: the time from the start of the page's load to
// its first canvas frame on a first visit and on a later one, the CPU that the menu costs (all
// of Chromium's processes together, as a share of one core, over 20 s of the menu), silent
// and with a sound card's song playing, and the audio output's latency meanwhile.
// Environment as for the browser tests (KVRA_WEB_SITE, KVRA_GAME_DIR).
import fs from 'node:fs';

import * as web from '../tests/web/support.mjs';

// CPU seconds of a process and of all its descendants, from /proc.
function treeCpuSeconds(root) {
    const parents = new Map(), cpu = new Map();
    for (const name of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parents.set(Number(name), Number(fields[1]));
            cpu.set(Number(name), Number(fields[11]) + Number(fields[12]));
        } catch {
            // gone meanwhile
        }
    }
    let ticks = 0;
    for (const [pid, value] of cpu) {
        for (let p = pid; p; p = parents.get(p)) {
            if (p == root) {
                ticks += value;
                break;
            }
        }
    }
    return ticks / 100;  // USER_HZ
}

const served = await web.serve();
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
    const median = list => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
    console.log(
        `page load to its first canvas frame: first visit (the sound setup) ` +
        `${median(setups).toFixed(0)} ms, later visits (the game's title) ` +
        `${median(titles).toFixed(0)} ms (median of 3 each; target within 1 s)`);

    const pid = browser.process().pid;
    const menuShare = async () => {
        const cpu0 = treeCpuSeconds(pid), wall0 = Date.now();
        await web.sleep(20000);
        return 100 * (treeCpuSeconds(pid) - cpu0) / ((Date.now() - wall0) / 1000);
    };
    const page = await web.openPage(browser, served.url);
    await page.waitForFunction(() => document.body.dataset.firstFrameMs, {timeout: 20000});
    await web.sleep(300);
    await page.keyboard.press('ArrowDown');  // the sound setup: No Sound
    await page.keyboard.press('Enter');
    await web.sleep(8000);  // the game's intro, then the menu's fire
    console.log(
        `menu in Chromium (headless, software compositing, 960x760), no sound: CPU ` +
        `${(await menuShare()).toFixed(1)} % of one core, all of Chromium's processes together`);

    // A Sound Blaster 16 at 22050 Hz, 16-bit stereo: the menu's song, heard from a key on.
    await web.storeRecord(page, 'SOUNDS.CFG', web.SB16_CARD);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.firstFrameMs, {timeout: 20000});
    await web.sleep(8000);
    await page.keyboard.press('Shift');
    await web.sleep(2000);
    const share = await menuShare();
    const audio = await page.evaluate(() => window.kvraAudio);
    console.log(
        `menu with the card's song: CPU ${share.toFixed(1)} % of one core; audio through ` +
        `the ${audio && audio.output}: queue ${audio && audio.meanQueueMs.toFixed(1)} ms ` +
        `on the mean (lead ${audio && audio.leadMs.toFixed(1)} ms), the browser's output ` +
        `${audio && audio.outputLatencyMs.toFixed(1)} ms more; ${audio && audio.starvedFrames} ` +
        `frames of silence with the queue empty`);
} finally {
    await browser.close();
    served.server.close();
}
