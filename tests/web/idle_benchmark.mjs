// SPDX-License-Identifier: MIT
// How much of one core the web edition uses while it only waits for a key:
// Debian's chromium, driven by puppeteer-core, on build-web/site served on
// 127.0.0.1. For each screen (the menu bar, with its blinking cursor; the
// schematic, with none) it waits until the program waits, then measures
// for a while: the page's main-thread task time (page.metrics()
// TaskDuration) and the CPU time of all of Chromium's processes (from
// /proc), each as a share of one core; and first, for comparison, the same
// of an empty page. A benchmark: it prints figures and asserts nothing.
//
//   node idle_benchmark.mjs SITE_FOLDER [SECONDS]
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static_server.mjs';

const site = process.argv[2] && resolve(process.argv[2]);
const Measure_s = Number(process.argv[3] || 10);
if (!site) {
  console.error('usage: node idle_benchmark.mjs SITE_FOLDER [SECONDS]');
  process.exit(2);
}
const ClockTicks_per_s = 100;   // USER_HZ, as /proc counts
const sleep = ms => new Promise(done => setTimeout(done, ms));

// The processes below pid, pid included.
function processTree(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc').filter(name => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* the process ended meanwhile */ }
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; ++i)
    for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  return tree;
}

// User and system CPU time of the processes, in seconds.
function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(')').pop().trim().split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);   // utime, stime
    } catch { /* the process ended meanwhile */ }
  }
  return ticks / ClockTicks_per_s;
}

async function measure(page, browserPid, what) {
  await sleep(4000);   // let the last key's work and sound settle (silence suspends the sound in 3 s)
  const pids = processTree(browserPid);
  const before = { task: (await page.metrics()).TaskDuration, cpu: cpuSeconds(pids), at: Date.now() };
  await sleep(Measure_s * 1000);
  const after = { task: (await page.metrics()).TaskDuration, cpu: cpuSeconds(pids), at: Date.now() };
  const wall_s = (after.at - before.at) / 1000;
  const percent = seconds => (100 * seconds / wall_s).toFixed(2);
  console.log(`${what}: main-thread tasks ${percent(after.task - before.task)} % of a core, ` +
              `all of Chromium ${percent(after.cpu - before.cpu)} % (over ${wall_s.toFixed(1)} s)`);
}

const scratch = mkdtempSync(join(tmpdir(), 'korvane-idle-'));
let server = null;
let browser = null;
try {
  server = await serveFolder(site, 0);
  browser = await launchChromium(scratch);
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 860 });
  await page.goto('about:blank');
  await measure(page, browser.process().pid, 'an empty page');
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: 15000 });
  await page.focus('#screen');
  await sleep(5000);   // the title's four seconds
  await measure(page, browser.process().pid, 'the menu bar, waiting for a key');
  await page.keyboard.type('flhalfadd\n');
  await sleep(1000);
  await page.keyboard.type('s');
  await measure(page, browser.process().pid, 'the schematic, waiting for a key');
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(scratch, { recursive: true, force: true });
}
