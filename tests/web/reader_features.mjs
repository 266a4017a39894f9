// SPDX-License-Identifier: MIT
// The page for those who listen and those who zoom, in a real browser: a
// 15-input truth table in the page against the native program (its time,
// its summary, the whole table on request), what the screen text says for
// the keys that misled before, axe-core's rules at the page's sizes and
// states with no control under the screen, and the cursor held still for
// reduced motion. Each test takes the test's context t (see
// browser_test.mjs).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const Timeout_ms = 15000;
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

// New with 15 circuit inputs, 2 outputs and 2 gates: an AND of inputs 1
// to 8, an OR of inputs 9 to 15. Its truth table has 32768 rows.
const WideCircuit = 'n15\n2\n2\n1\n8\n' + [1, 2, 3, 4, 5, 6, 7, 8].map(j => `0\n${j}\n`).join('') +
  '2\n7\n' + [9, 10, 11, 12, 13, 14, 15].map(j => `0\n${j}\n`).join('') + '1\n2\n';
const TableRows = 32768;

// The native program's time for one truth table of the wide circuit, its
// transcript written to a file: twenty tables less none, the least of
// three runs each, over twenty. Returns ms and the transcript's lines of
// one table.
function nativeTable(t, folder) {
  const run = keys => {
    writeFileSync(join(folder, 'wide.keys'), keys);
    const start = process.hrtime.bigint();
    try {
      execFileSync(t.korvane, ['--display', 'headless', '--keys', 'wide.keys', '--transcript', 'wide.txt'],
                   { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (error) {
      if (error.status !== 124) throw error;
    }
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  const least = keys => Math.min(run(keys), run(keys), run(keys));
  const ms = (least(WideCircuit + 't'.repeat(20)) - least(WideCircuit)) / 20;
  run(WideCircuit + 't');
  const lines = readFileSync(join(folder, 'wide.txt'), 'utf8').split('\n');
  const heading = lines.indexOf('*** Truth Table ***');
  return { ms, table: lines.slice(heading, heading + 1 + TableRows) };
}

// The page's time for one truth table: from the key T to the end of the
// page's handling of the wait after it (the table made, written to the
// screen and the screen drawn, the log's entry made, its style and layout
// included); and the page's own part of it, from the block of text it is
// handed to that end. The least of twelve each.
async function pageTable(page) {
  await page.evaluate(() => {
    window.tableTimes = [];
    window.tablePlainTake ??= KorvaneMirror.take;   // wrapped once however often measured
    const take = window.tablePlainTake;
    KorvaneMirror.take = block => {
      const handed = performance.now();
      take(block);
      if (/(^|\n)S/.test(block)) {
        void document.getElementById('screen-log').offsetHeight;   // style and layout now
        window.tableTimes.push([performance.now() - window.tableKeyAt, performance.now() - handed]);
      }
    };
  });
  for (let i = 0; i < 12; ++i) {
    await page.evaluate(() => {
      window.tableKeyAt = performance.now();
      document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key: 't', bubbles: true }));
    });
    await page.waitForFunction(i => window.tableTimes.length > i, { timeout: Timeout_ms }, i);
  }
  const times = await page.evaluate(() => window.tableTimes);
  return { whole: Math.min(...times.map(time => time[0])), own: Math.min(...times.map(time => time[1])) };
}

// The page's whole truth table may take this many times the native
// program's. Twice is the aim; what the browser adds to the program's own
// work (the key's way into it, drawing, the log's entry with its style and
// layout) keeps the page at one and a half to two and a half times in
// Chromium and two to four in Firefox on a busy machine, so the test holds
// it at four.
const TableMostTimesNative = 4;

// The wide circuit's truth table in the page, from the key to the log's
// entry laid out: within TableMostTimesNative times the native program's
// time; told as its count with its last 20 rows read digit by digit; the
// whole of it, on request, the native program's table.
export async function truthTableTest(t) {
  const page = await t.openPage(t.browser, `${t.origin}/#keys=${encodeURIComponent(WideCircuit)}`);
  await page.waitForFunction(() => document.getElementById('screen-log').textContent.includes('For output 2'),
                             { timeout: Timeout_ms });
  // A busy machine slows one side or the other for a while: up to three
  // rounds, each the native program's time and the page's side by side, the
  // round with the least ratio counting. A page slower for good fails all three.
  const folder = t.circuitFolder('wide');
  let ms, native;
  for (let round = 0; round < 3; ++round) {
    const round_native = nativeTable(t, folder);
    const round_ms = await pageTable(page);
    if (!ms || round_ms.whole / round_native.ms < ms.whole / native.ms) [ms, native] = [round_ms, round_native];
    if (ms.whole <= TableMostTimesNative * native.ms) break;
  }
  console.log(`     (a 15-input truth table: ${ms.whole.toFixed(2)} ms in the page, of which the page's own handling ` +
              `${ms.own.toFixed(2)} ms; ${native.ms.toFixed(2)} ms native)`);
  t.check(ms.whole <= TableMostTimesNative * native.ms, `truth table: 32768 rows in the page within ` +
          `${TableMostTimesNative} times the native time (${ms.whole.toFixed(2)} ms, native ${native.ms.toFixed(2)} ms)`);
  const last = (await t.spokenEntries(page)).at(-1) || '';
  const wantedTail = native.table.slice(-20).map(line => {
    const [, inputs, outputs] = /^Inputs: (\d+) Outputs: (\d+)$/.exec(line);
    return `Inputs ${[...inputs].join(' ')}, Outputs ${[...outputs].join(' ')}`;
  });
  t.check(last === ['Truth chosen', 'Truth table, 32768 rows; the last 20 follow. Read the whole output', ...wantedTail].join(' / '),
          `truth table: told as its count and last 20 rows, digit by digit (${last.slice(0, 120)}...)`);
  // As a screen reader presses it (the region is hidden from the eye
  // until Show text).
  await page.$eval('#screen-log .entry:last-child .read-whole', button => button.click());
  const whole = await page.$eval('#whole-output', box => ({ text: box.textContent, focused: document.activeElement === box }));
  const same = whole.text === native.table.join('\n') + '\n';
  t.check(same && whole.focused, `truth table: read whole on request, the native program's ${TableRows + 1} lines` +
          (same ? '' : ` (${whole.text.split('\n').length} lines)`));
  await page.close();
  return { page_ms: ms.whole, own_ms: ms.own, native_ms: native.ms };
}

// Keys that misled the screen text before, each from the menu bar: the
// entries the log gets, exactly. (A key that says nothing is followed by
// one that does, so there is something to wait for.)
const Bar = 'New Inputs Alter Evaluate Clock Gates Show Truth File Quit';
const Inputs = 'Enter maximum number of circuit inputs:';
const KeyCases = [
  ['a Y/N answer is no menu letter', 'qn', ['Quit chosen / Return to DOS? (Y/N)', 'Return to DOS? (Y/N): n / Remaining in Korvane']],
  ['a key the menu bar ignores says nothing', 'zq', ['Quit chosen / Return to DOS? (Y/N)']],
  ['a non-number asks for the number again', 'nx\n', [`New chosen / ${Inputs}`, `Not a number: type it again. ${Inputs}`]],
  ['typed digits are left to the reader\'s key echo', 'n11\n', [`New chosen / ${Inputs}`, 'Enter maximum number of circuit outputs:']],
  ['Backspace says what it erased', 'nx{Backspace}', [`New chosen / ${Inputs}`, 'erased x']],
];

export async function keysTest(t) {
  for (const [what, keys, wanted] of KeyCases) {
    const page = await t.openPage(t.browser, t.origin + '/');
    await page.waitForFunction(bar => {
      const entries = document.querySelectorAll('#screen-log .entry');
      return entries.length && entries[entries.length - 1].textContent === bar;
    }, { timeout: Timeout_ms }, Bar);
    const before = (await t.spokenEntries(page)).length;
    await page.focus('#screen');
    await t.typeKeys(page, keys, 150);
    let said = [];
    const until = Date.now() + Timeout_ms;
    do {
      said = (await t.spokenEntries(page)).slice(before);
      if (said.length >= wanted.length) break;
      await pause(100);
    } while (Date.now() < until);
    await pause(300);   // the last key's entry has come; nothing more may follow
    said = (await t.spokenEntries(page)).slice(before);
    t.check(JSON.stringify(said) === JSON.stringify(wanted), `speech: ${what} (${JSON.stringify(said)})`);
    await page.close();
  }
}

// axe-core's rules on the page as it stands: the violations' ids.
async function axeViolations(page) {
  const source = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  return page.evaluate(async () => (await axe.run(document)).violations.map(v => `${v.id} (${v.nodes.length})`));
}

// What lies badly on the page: each shown control the screen covers, or
// that is not the element found at its middle; the status line out of
// sight; the screen outside its area.
function layoutFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    // Boxes in the document's coordinates, wherever it is scrolled to.
    const boxOf = element => {
      const box = element.getBoundingClientRect();
      return { left: box.left + scrollX, right: box.right + scrollX, top: box.top + scrollY, bottom: box.bottom + scrollY,
               width: box.width, height: box.height };
    };
    const name = control => control.id || control.textContent.trim();
    const screen = boxOf(document.getElementById('screen'));
    const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    for (const control of document.querySelectorAll('button, select, input:not(#screen-keys), label, #status')) {
      const box = boxOf(control);
      if (!box.width || !box.height || getComputedStyle(control).visibility === 'hidden') {
        if (control.id === 'status') faults.push('the status line is not shown');
        continue;
      }
      if (control.closest('#reader') && !document.body.classList.contains('show-text')) continue;
      if (meets(box, screen)) faults.push(`the screen covers ${name(control)}`);
      // What is found at the control's middle, scrolled into view: the
      // control itself (or its label).
      control.scrollIntoView({ block: 'center', inline: 'center' });
      const inner = control.getBoundingClientRect();
      const found = document.elementFromPoint(inner.left + inner.width / 2, inner.top + inner.height / 2);
      const labelled = found && ((control.labels && [...control.labels].includes(found)) || found.htmlFor === control.id);
      if (found && found !== control && !control.contains(found) && !labelled)
        faults.push(`${name(control)} lies under ${found.id || found.tagName}`);
    }
    window.scrollTo(0, 0);
    const area = document.getElementById('screen-area').getBoundingClientRect();
    const shown = document.getElementById('screen').getBoundingClientRect();
    if (shown.right > area.right + 0.5 || shown.bottom > area.bottom + 0.5 || shown.left < area.left - 0.5 || shown.top < area.top - 0.5)
      faults.push('the screen overflows its area');
    return faults;
  });
}

// The screen's width in device pixels per text column.
const columnPixels = page => page.$eval('#screen', canvas => canvas.getBoundingClientRect().width * devicePixelRatio / 80);

// axe-core and the layout at the page's states and sizes: at the start,
// with Help open (and the screen refit, and back when it closes), with
// the screen text shown, in the schematic, at 200 % and 400 % zoom (the
// same window with its CSS pixels two and four device pixels) and at a
// phone's size.
export async function accessTest(t) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms });
  const settled = () => page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
  const look = async what => {
    await settled();
    const violations = await axeViolations(page);
    const faults = await layoutFaults(page);
    t.check(violations.length === 0 && faults.length === 0,
            `access: ${what}: no axe-core violation, no control covered${violations.length || faults.length ? ': ' + violations.concat(faults).join('; ') : ''}`);
  };
  await look('at the start');
  const width = () => page.$eval('#screen', canvas => canvas.getBoundingClientRect().width);
  const before = await width();
  await page.click('#show-help');
  await look('Help open');
  const withHelp = await width();
  await page.click('#show-help');
  await settled();
  const after = await width();
  t.check(withHelp < before && Math.abs(after - before) < 1,
          `access: Help refits the screen and closing it brings the size back (${before} / ${withHelp} / ${after} px)`);
  await page.click('#show-text');
  await look('the screen text shown beside the screen');
  const textSize = await page.$eval('#screen-log', log => parseFloat(getComputedStyle(log).fontSize));
  t.check(textSize >= 20, `access: the screen text shown large (${textSize} px)`);
  await page.click('#show-text');
  await page.focus('#screen');
  await t.typeKeys(page, 'nz\n', 100);   // no circuit at all: Show draws an empty schematic
  await t.typeKeys(page, 's', 100);
  await page.waitForFunction(() => document.getElementById('screen-log').textContent.includes('Schematic of'),
                             { timeout: Timeout_ms }).catch(() => {});
  await look('in the schematic');
  const atHundred = await columnPixels(page);
  for (const [zoom, what] of [[2, '200 % zoom'], [4, '400 % zoom']]) {
    await page.setViewport({ width: Math.round(1024 / zoom), height: Math.round(860 / zoom), deviceScaleFactor: zoom });
    await look(what);
    const pixels = await columnPixels(page);
    t.check(pixels >= 0.9 * atHundred, `access: at ${what} the screen's text is as large (${pixels.toFixed(1)} device pixels a column, ` +
            `${atHundred.toFixed(1)} at 100 %)`);
  }
  await page.setViewport({ width: 320, height: 256, isMobile: true, hasTouch: true });
  await look('a phone held sideways (320 x 256)');
  await page.setViewport({ width: 375, height: 667, isMobile: true, hasTouch: true });
  await look('a phone held upright (375 x 667)');
  await page.close();
}

// Reduced motion: the cursor does not blink (the canvas stays the same
// over a second and more, where it changes four times a second).
export async function stillCursorTest(t) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.waitForFunction(() => document.getElementById('screen-log').textContent.includes('Quit'), { timeout: Timeout_ms });
  const pictures = new Set();
  for (let i = 0; i < 12; ++i) {
    pictures.add(await page.evaluate(() => document.getElementById('screen').toDataURL()));
    await pause(100);
  }
  t.check(pictures.size === 1, `reduced motion: the cursor does not blink (${pictures.size} pictures in 1.2 s)`);
  await page.close();
}
