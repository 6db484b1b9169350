// The page's figures in headless Chromium: the time from the start of the page's load to
// its first console line and to its first canvas frame, and the CPU that the menu costs (all
// of Chromium's processes together, as a share of one core, over 20 s of the menu).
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
    const firsts = [], texts = [];
    for (let run = 0; run < 3; ++run) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({width: 960, height: 760});
        await page.goto(served.url);
        const text = await page.waitForFunction(
            () => document.getElementById('text').textContent && performance.now(), {polling: 5});
        texts.push(await text.jsonValue());
        await page.waitForFunction(() => document.body.dataset.firstFrameMs, {timeout: 20000});
        firsts.push(Number(await page.evaluate(() => document.body.dataset.firstFrameMs)));
        await context.close();
    }
    const median = list => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
    console.log(
        `page load to its first console line: ${median(texts).toFixed(0)} ms, ` +
        `to its first canvas frame: ${median(firsts).toFixed(0)} ms (median of 3; the ` +
        `game fades its text screen for 64 retraces, 0.91 s, before it switches to ` +
        `mode 13h)`);

    const page = await web.openPage(browser, served.url);
    await page.waitForFunction(() => document.body.dataset.firstFrameMs, {timeout: 20000});
    await web.sleep(8000);  // the intro, then the menu's fire
    const pid = browser.process().pid;
    const cpu0 = treeCpuSeconds(pid), wall0 = Date.now();
    await web.sleep(20000);
    const share = 100 * (treeCpuSeconds(pid) - cpu0) / ((Date.now() - wall0) / 1000);
    console.log(
        `menu in Chromium (headless, software compositing, 960x760): CPU ` +
        `${share.toFixed(1)} % of one core, all of Chromium's processes together`);
} finally {
    await browser.close();
    served.server.close();
}
