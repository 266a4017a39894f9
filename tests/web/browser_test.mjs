// SPDX-License-Identifier: MIT
// Korvane's web edition in a real browser: Debian's chromium or
// firefox-esr, driven by puppeteer-core, on the static files of
// build-web/site served here on 127.0.0.1, with every request elsewhere
// refused (the page must work with no network). The same key scripts run
// through the native program headless give the screenshots the canvas must
// equal, pixel for pixel, and the transcripts its screen text must hold.
//
//   node browser_test.mjs SITE_FOLDER NATIVE_KORVANE REPOSITORY [chromium|firefox]
//
// Checks: the title shows, for four seconds of real time; the screen at
// 4:3, smooth or pixelated by its scale; the README tour typed into the
// page gives the headless pictures at each step; the cursor blinks; a
// waiting program sleeps until a key or the blink (no fixed poll); Save,
// reload, Load brings the circuit back; a downloaded file has the bytes the
// native program writes; an uploaded file loads, a name Load cannot take is
// refused; named keys reach the program as the PC's; a tone starts a Web
// Audio oscillator, silence suspends the audio and a tone resumes it; Quit ends it; a second page waits for the first;
// ?adapter= and #keys= work, wrong ones are named; the size; no console
// errors. The page's own features (links, CSP, server, embed, tablet,
// offline, folder) are in page_features.mjs, assignments and their Check
// in assignment_test.mjs. Writes only inside its own temporary folder, which it removes.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchBrowser } from './chromium.mjs';
import { ContentSecurityPolicy } from './static_server.mjs';
import { serveFolder } from './static_server.mjs';
import { assignmentLinksTest, damagedAssignmentTest, hiddenCaseTest, uploadedTestsTest } from './assignment_test.mjs';
import { accessTest, keysTest, stillCursorTest, truthTableTest } from './reader_features.mjs';
import { cspTest, damagedLinkTest, embedTest, folderTest, linkTest, newVersionTest, offlineTest, serverTest, tabletTest } from './page_features.mjs';

const [site, korvane, repository] = process.argv.slice(2, 5).map(path => path && resolve(path));
const browserName = process.argv[5] || 'chromium';
if (!site || !korvane || !repository || !['chromium', 'firefox'].includes(browserName)) {
  console.error('usage: node browser_test.mjs SITE_FOLDER NATIVE_KORVANE REPOSITORY [chromium|firefox]');
  process.exit(2);
}
const chromium = browserName === 'chromium';
const StepTimeout_ms = 15000;
const TitleAtLeast_ms = 3500;   // the title stays four seconds

const scratch = mkdtempSync(join(tmpdir(), 'korvane-web-'));
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} [${browserName}] ${what}`);
  if (!ok) failures += 1;
}

// ---- The native program, headless, in a folder of its own.

// A fresh folder holding the example circuits, as the page's folder holds
// them at its first start, plus the extra files given.
function circuitFolder(name, extra = {}) {
  const folder = join(scratch, name);
  mkdirSync(folder);
  for (const file of readdirSync(join(repository, 'examples')).filter(f => f.endsWith('.KVN')))
    copyFileSync(join(repository, 'examples', file), join(folder, file));
  for (const [file, from] of Object.entries(extra)) copyFileSync(from, join(folder, file));
  return folder;
}

// Runs the steps (key script texts) headless in folder, with a screenshot
// after each; returns the PNG files. The run ends with the script (124).
function headlessShots(folder, steps, adapter = 'vga', files = []) {
  let script = '';
  steps.forEach((keys, i) => { script += `${keys}{screenshot shot${i}.png}`; });
  writeFileSync(join(folder, 'script.keys'), script);
  try {
    execFileSync(korvane, ['--display', 'headless', '--adapter', adapter, '--keys', 'script.keys', ...files],
                 { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    if (error.status !== 124) throw error;
  }
  return steps.map((_, i) => join(folder, `shot${i}.png`));
}

// The transcript of a key script run headless in folder, as lines.
function headlessTranscript(folder, keys) {
  writeFileSync(join(folder, 'transcript.keys'), keys);
  try {
    execFileSync(korvane, ['--display', 'headless', '--keys', 'transcript.keys', '--transcript', 'transcript.txt'],
                 { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    if (error.status !== 124) throw error;
  }
  return readFileSync(join(folder, 'transcript.txt'), 'utf8').split('\n');
}

// ---- The screen text, as a screen reader gets it.

// A text as the comparison takes it: without frame characters and blanks.
const bare = text => text.replace(/[\u2500-\u259f\s]/g, '');

// The screen's own text in the screen-text region, as the page shows it:
// its lines without what the page adds (what a key did, the schematic in
// words, a summary) and without the spoken forms of lines.
const shownText = page => page.$eval('#screen-log', log => [...log.querySelectorAll('p:not(.status):not(.words):not(.summary)')]
  .map(p => [...p.childNodes].filter(node => !(node.classList && node.classList.contains('spoken')))
    .map(node => node.textContent).join('')).join('\n'));

// The log's entries as a screen reader hears them, one text each (its
// lines joined by " / "), those it hears nothing of left out: in Chromium
// from the browser's accessibility tree, which holds what is not hidden
// from it; in Firefox (whose tree WebDriver BiDi does not reach) from the
// page, leaving out what is hidden from the reader.
async function spokenEntries(page) {
  if (!chromium) return page.$$eval('#screen-log .entry', entries => entries.map(entry => [...entry.querySelectorAll('p:not([aria-hidden=true])')]
    .map(p => [...p.childNodes].filter(node => !(node.getAttribute && node.getAttribute('aria-hidden') === 'true'))
      .map(node => node.textContent).join('').trim()).filter(Boolean).join(' / ')).filter(Boolean));
  const tree = await page.accessibility.snapshot({ root: await page.$('#screen-log'), interestingOnly: false });
  const entries = [];
  for (const entry of tree.children || []) {
    const lines = [];
    const walk = (node, line) => {
      if (node.role === 'paragraph') {
        const text = [];
        for (const child of node.children || []) walk(child, text);
        if (text.join('').trim()) lines.push(text.join('').trim());
        return;
      }
      if (node.role === 'StaticText' && line) line.push(node.name);
      else if (node.role === 'button' && line) return line.push(node.name);
      for (const child of node.children || []) walk(child, line);
    };
    walk(entry, null);
    if (lines.length) entries.push(lines.join(' / '));
  }
  return entries;
}

// The accessible text holds, in their order, the lines the transcript
// of the same keys holds.
async function screenTextHolds(page, lines, what) {
  const wanted = lines.map(bare).filter(Boolean);
  const until = Date.now() + StepTimeout_ms;
  let missing;
  do {
    const heard = bare(await shownText(page));
    let at = 0;
    missing = null;
    for (const line of wanted) {
      // A file listing comes in the folder's own order, which differs
      // between the browser's folder and the native one: its names are
      // looked for anywhere.
      const names = line.match(/[^\s.]+\.KVN/g) || [];
      if (!names.every(name => heard.includes(name))) {
        missing = line;
        break;
      }
      const rest = names.reduce((text, name) => text.replace(name, ''), line);
      if (!rest) continue;
      const found = heard.indexOf(rest, at);
      if (found < 0) {
        missing = line;
        break;
      }
      at = found + rest.length;
    }
    if (!missing) break;
    await new Promise(resolve => setTimeout(resolve, 100));
  } while (Date.now() < until);
  check(!missing, `screen text: ${what} (${wanted.length} lines)${missing ? ': missing ' + missing : ''}`);
}

// Every status line said since the page opened (the page keeps none;
// a watcher set before the page's scripts run collects them).
const statusesSaid = page => page.evaluate(() => window.statusesSaid || []);

// ---- The page.

const consoleErrors = [];
// Leaves out the console errors that a test caused on purpose.
function forgetErrors(pattern) {
  const kept = consoleErrors.filter(error => !pattern.test(error));
  consoleErrors.length = 0;
  consoleErrors.push(...kept);
}
const foreignRequests = [];

async function openPage(browser, url, viewport = { width: 1024, height: 860 }) {
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (request.url().startsWith('http://127.0.0.1:') || request.url().startsWith('blob:') || request.url().startsWith('data:'))
      request.continue();
    else {
      foreignRequests.push(request.url());
      request.abort();
    }
  });
  page.on('console', message => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  page.on('pageerror', error => consoleErrors.push(String(error.stack || error)));
  // Counts the oscillators started, to see the speaker reach Web Audio,
  // and the timers set, to see how often a waiting program wakes (each
  // of its sleeps is a timer); keeps the audio contexts made.
  await page.evaluateOnNewDocument(() => {
    window.audioContexts = [];
    const AudioContextClass = window.AudioContext;
    window.AudioContext = class extends AudioContextClass {
      constructor(...args) {
        super(...args);
        window.audioContexts.push(this);
      }
    };
    window.timersSet = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = function (...args) {
      window.timersSet += 1;
      return setTimer.apply(this, args);
    };
    window.idbKeysPut = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      window.idbKeysPut.push(String(key));
      return put.apply(this, arguments);
    };
    window.statusesSaid = [];
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('key-status');
      if (!status) return;
      new MutationObserver(() => { if (status.textContent) window.statusesSaid.push(status.textContent); })
        .observe(status, { childList: true, characterData: true, subtree: true });
    });
    window.oscillatorsStarted = 0;
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.oscillatorsStarted += 1;
      return start.apply(this, args);
    };
  });
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

// Compares the canvas with a PNG; the result says how many pixels differ.
async function canvasAgainst(page, pngFile) {
  const png = 'data:image/png;base64,' + readFileSync(pngFile).toString('base64');
  return page.evaluate(async png => {
    const image = new Image();
    image.src = png;
    await image.decode();
    const canvas = window.korvane.machineCanvas;
    if (canvas.width !== image.width || canvas.height !== image.height)
      return { same: false, why: `canvas ${canvas.width}x${canvas.height}, picture ${image.width}x${image.height}` };
    const scratch = document.createElement('canvas');
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) differing += 1;
    return { same: differing === 0, why: `${differing} pixels differ` };
  }, png);
}

// Waits until the canvas equals the PNG (the cursor blinks, so the picture
// with it shown comes within half a second once the program waits).
async function waitForPicture(page, pngFile, what) {
  const until = Date.now() + StepTimeout_ms;
  let last;
  do {
    last = await canvasAgainst(page, pngFile);
    if (last.same) break;
    await new Promise(resolve => setTimeout(resolve, 50));
  } while (Date.now() < until);
  check(last.same, `${what}${last.same ? '' : ': ' + last.why}`);
}

// Types a key script into the page as key presses: characters, line feed
// as Enter, {NAME} as the named key.
const NamedKeys = { Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Space: ' ', Up: 'ArrowUp',
                    Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
                    PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete' };
async function typeKeys(page, script, pause_ms = 0) {
  for (let i = 0; i < script.length; ++i) {
    if (pause_ms) await new Promise(resolve => setTimeout(resolve, pause_ms));
    const c = script[i];
    if (c === '\n') await page.keyboard.press('Enter');
    else if (c === '{' && script[i + 1] === '{') { await page.keyboard.type('{'); ++i; }
    else if (c === '{') {
      const end = script.indexOf('}', i);
      const name = script.slice(i + 1, end);
      await page.keyboard.press(NamedKeys[name] || name);
      i = end;
    } else await page.keyboard.type(c);
  }
}

async function waitForFolderWritten(page) {
  await page.waitForFunction(() => window.korvane.unsynced === 0, { timeout: StepTimeout_ms });
}

// ---- The tests.

// The README's tour, docs/keys/tour.keys, in its steps: each a number of
// its lines and what it shows. Its last lines, Load and Quit, come later
// (reloadTest, quitTest).
const TourLines = readFileSync(join(repository, 'docs/keys/tour.keys'), 'utf8').split('\n');
const TourSteps = [];
for (const [what, lines] of [['the menu bar appears', 0], ['the half adder is built', 17], ['I, E report the outputs', 2],
                             ['T writes its four rows', 1], ['S places the XOR', 2], ['S draws the two gates', 2],
                             ['back to the text screen', 1], ['File, Save writes adder', 1]]) {
  const first = TourSteps.reduce((sum, step) => sum + step[2], 0);
  TourSteps.push([what, TourLines.slice(first, first + lines).map(line => line + '\n').join(''), lines]);
}

async function tourTest(browser) {
  const folder = circuitFolder('tour');
  const shots = headlessShots(folder, TourSteps.map(step => step[1]));
  const started = Date.now();
  const page = await openPage(browser, origin + '/');
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return true;
    return false;
  }, { timeout: StepTimeout_ms, polling: 20 });
  const titleShown = Date.now();
  console.log(`     (the title showed ${titleShown - started} ms after the page was asked for)`);
  await waitForPicture(page, join(repository, 'docs/pictures/title.png'), 'the title shows');
  await layoutTest(page);
  let typed = '', told = [];
  for (let i = 0; i < TourSteps.length; ++i) {
    // As a person types: the program waits between two keys, and the
    // status line says what each did.
    await typeKeys(page, TourSteps[i][1], 120);
    await waitForPicture(page, shots[i], `tour: ${TourSteps[i][0]}`);
    typed += TourSteps[i][1];
    const transcript = headlessTranscript(circuitFolder(`transcript${i}`), typed);
    await screenTextHolds(page, transcript.slice(Math.max(0, told.length - 1)), `tour: ${TourSteps[i][0]}`);
    told = transcript;
    // The title's four seconds pass in real time (headless, in no time).
    if (i === 0) {
      check(Date.now() - titleShown >= TitleAtLeast_ms, `the title stays ${Date.now() - titleShown} ms`);
      console.log(`     (the first menu showed ${Date.now() - started} ms after the page was asked for, the title's four seconds included)`);
    }
    if (i === 5) await idleTest(page, 'the schematic', 0);
  }
  await tourSpeechTest(page);
  const said = await statusesSaid(page);
  for (const [wanted, what] of [['New chosen', 'a menu bar letter'], [/^Enter value \(1\/0\) for input \d: 1$/, "Inputs' silent key"],
                                ['File chosen. Files menu: Save, Load, Quit', 'the File menu opens with its items'],
                                ['Save chosen', 'the File menu item chosen'], ['Saved adder.KVN.', 'what Save did']])
    check(said.some(status => (wanted instanceof RegExp ? wanted.test(status) : status === wanted)),
          `status line: ${what} (${wanted})${said.length ? '' : ': none said'}`);
  check(said.join(' ').includes('Show chosen 2 5 0 1 5 0 2 5 0 2 5 0'),
        'status line: each digit typed in graphics mode, once');
  console.log(`     (the status lines said: ${said.map(s => JSON.stringify(s)).join(', ')})`);
  await blinkTest(page);
  await idleTest(page, 'the menu bar', 1);
  return { page, nativeAdder: join(folder, 'adder.KVN'), shots };
}

// What a screen reader hears of the tour, entry by entry: the log holds
// tests/web/tour_speech.txt, the speech the release's screen reader tour
// (tools/orca-tour) must hear too, beside the reader's own echo of each
// key: every prompt, the outputs report and the truth table read digit by
// digit with their columns, the schematic in words, Save's result; in
// order, nothing twice, no status that is not so, no typed character
// (the reader says those as they are typed).
async function tourSpeechTest(page) {
  const wanted = readFileSync(join(repository, 'tests/web/tour_speech.txt'), 'utf8').split('\n').filter(Boolean);
  let heard = [];
  const until = Date.now() + StepTimeout_ms;
  do {
    heard = await spokenEntries(page);
    if (heard.length >= wanted.length) break;
    await new Promise(resolve => setTimeout(resolve, 100));
  } while (Date.now() < until);
  const first = heard.findIndex((entry, i) => entry !== wanted[i]);
  const same = first < 0 && heard.length === wanted.length;
  check(same, `speech: the tour is heard as tests/web/tour_speech.txt (${heard.length} entries)` +
        (same ? '' : `: entry ${first + 1} is ${JSON.stringify(heard[first])}, not ${JSON.stringify(wanted[first])}`));
  if (!same && process.env.KORVANE_SPEECH_OUT) writeFileSync(process.env.KORVANE_SPEECH_OUT, heard.join('\n') + '\n');
}

// The canvas fills the page at 4:3; it holds the machine's pixels
// enlarged by the nearest whole factor (1 at 1.4x, 2 at 2.4x), which the
// browser brings to the final size smoothly.
async function layoutTest(page) {
  const look = () => page.$eval('#screen', canvas => {
    const box = canvas.getBoundingClientRect();
    return { ratio: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering,
             factor: canvas.width / window.korvane.machineCanvas.width,
             nearest: Math.max(1, Math.round(box.width * devicePixelRatio / window.korvane.machineCanvas.width)) };
  });
  // The page fits the canvas on its resize event, which the browser sends
  // before the animation frames that follow a change of the viewport.
  const settled = () => page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
  const small = await look();
  await page.setViewport({ width: 1800, height: 1400 });
  await settled();
  const large = await look();
  await page.setViewport({ width: 1024, height: 860 });
  await settled();
  check(Math.abs(small.ratio - 4 / 3) < 0.01 && Math.abs(large.ratio - 4 / 3) < 0.01, 'layout: the screen is shown at 4:3');
  check(small.rendering === 'auto' && large.rendering === 'auto' && small.factor === small.nearest &&
        large.factor === large.nearest && large.factor > small.factor,
        `layout: enlarged sharp by ${small.factor} and ${large.factor}, then brought to size smoothly (${large.rendering})`);
}

// The cursor blinks while the program waits: the canvas changes by itself.
async function blinkTest(page) {
  const pictures = new Set();
  for (let i = 0; i < 12; ++i) {
    pictures.add(await page.evaluate(() => document.getElementById('screen').toDataURL()));
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  check(pictures.size === 2, `the cursor blinks (${pictures.size} pictures in 1.2 s)`);
}

// A program that only waits for a key sleeps until a key comes or the
// cursor is due to blink: over two seconds the page wakes it about once a
// blink phase (267 ms) with a cursor, once a second (a safety net) with
// none; a fixed 10 ms poll would wake it 200 times.
const IdleFor_ms = 2000;
async function idleTest(page, what, blinks) {
  await new Promise(resolve => setTimeout(resolve, 300));   // the first, short look after the last key
  const before = await page.evaluate(() => window.timersSet);
  await new Promise(resolve => setTimeout(resolve, IdleFor_ms));
  const wakes = await page.evaluate(() => window.timersSet) - before;
  const most = blinks ? 2 * Math.ceil(IdleFor_ms / 267) + 4 : IdleFor_ms / 1000 + 2;
  check(wakes <= most, `idle: ${what} wakes the waiting program ${wakes} times in ${IdleFor_ms / 1000} s (at most ${most})`);
}

// Reload, then Load: the saved circuit is back (its truth table as the
// native program gives it from the same file).
async function reloadTest(page, nativeAdder) {
  await waitForFolderWritten(page);
  await page.reload();
  const folder = circuitFolder('reload', { 'adder.KVN': nativeAdder });
  const shots = headlessShots(folder, ['', 'fladder\nt\n']);
  await waitForPicture(page, shots[0], 'reload: the menu bar appears again');
  await typeKeys(page, 'fladder\nt\n');
  await waitForPicture(page, shots[1], 'reload: Load brings the saved adder back (its truth table)');
}

// Download the adder: the same bytes as the native program's adder.KVN.
async function downloadTest(page, nativeAdder) {
  const downloads = join(scratch, 'downloads');
  mkdirSync(downloads);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.select('#circuit-files', 'adder.KVN');
  await page.click('#download');
  const file = join(downloads, 'adder.KVN');
  const until = Date.now() + StepTimeout_ms;
  while (!existsSync(file) && Date.now() < until) await new Promise(resolve => setTimeout(resolve, 50));
  const same = existsSync(file) && readFileSync(file).equals(readFileSync(nativeAdder));
  check(same, 'download: adder.KVN has the bytes the native program writes');
}

// Upload a full adder under a new name, Load it: its truth table shows.
// Then named keys through the page's keyboard: F1 and Up name no command;
// in the File menu Del (0, 83) is tested as "S", so it saves; Backspace
// mends the typed name.
async function uploadTest(page, nativeAdder) {
  const upload = join(scratch, 'UPFULL.KVN');
  copyFileSync(join(repository, 'examples/FULLADD.KVN'), upload);
  const input = await page.$('#upload');
  await input.uploadFile(upload);
  await page.waitForFunction(() => [...document.querySelectorAll('#circuit-files option')].some(o => o.value === 'UPFULL.KVN'),
                             { timeout: StepTimeout_ms });
  const tooLong = join(scratch, 'TOOLONGNAME.KVN');
  copyFileSync(upload, tooLong);
  await input.uploadFile(tooLong);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('at most 8 characters'),
                             { timeout: StepTimeout_ms })
    .then(() => check(true, 'upload: a name File, Load cannot take is refused with a message'),
          () => check(false, 'upload: a name File, Load cannot take is refused with a message'));
  const listed = await page.$$eval('#circuit-files option', options => options.map(o => o.value));
  check(!listed.includes('TOOLONGNAME.KVN'), 'upload: the refused file is not in the folder');
  await page.focus('#screen');
  const folder = circuitFolder('upload', { 'adder.KVN': nativeAdder, 'UPFULL.KVN': upload });
  const namedKeys = '{F1}{Up}f{Del}keyz{Backspace}s\n';
  const shots = headlessShots(folder, ['fladder\nt\nflupfull\nt\n', namedKeys]);
  await typeKeys(page, 'flupfull\nt\n');
  await waitForPicture(page, shots[0], 'upload: the uploaded circuit loads (its truth table)');
  await typeKeys(page, namedKeys);
  await waitForPicture(page, shots[1], 'keys: F1, Up, Del and Backspace reach the program as the PC keys');
  await page.waitForFunction(() => [...document.querySelectorAll('#circuit-files option')].some(o => o.value === 'keys.KVN'),
                             { timeout: StepTimeout_ms })
    .then(() => check(true, 'keys: File, Del saved keys.KVN'), () => check(false, 'keys: File, Del saved keys.KVN'));
}

// Silence suspends the page's audio after a few seconds, and a tone
// resumes it, even with no key pressed just before. A failed Load sounds
// the 1000 Hz tone: an oscillator starts.
async function toneTest(page) {
  const suspended = await page.waitForFunction(
    () => window.audioContexts.length > 0 && window.audioContexts.every(audio => audio.state === 'suspended'),
    { timeout: StepTimeout_ms }).then(() => true, () => false);
  check(suspended, 'tone: silence suspends the page\'s audio');
  // Headless Firefox has no sound device here, so its audio never runs:
  // the resume is seen in Chromium.
  if (!chromium) return oscillatorTest(page);
  await page.evaluate(() => KorvaneSound.tone(440));
  const resumed = await page.waitForFunction(() => window.audioContexts.every(audio => audio.state === 'running'),
                                             { timeout: StepTimeout_ms }).then(() => true, () => false);
  await page.evaluate(() => KorvaneSound.tone(0));
  check(resumed, 'tone: a tone resumes the page\'s audio');
  await oscillatorTest(page);
}

// A failed Load sounds the 1000 Hz tone: an oscillator starts.
async function oscillatorTest(page) {
  const before = await page.evaluate(() => window.oscillatorsStarted);
  await typeKeys(page, 'flnosuch\n');
  await page.waitForFunction(before => window.oscillatorsStarted > before, { timeout: StepTimeout_ms }, before)
    .then(() => check(true, 'tone: a Web Audio oscillator starts'), () => check(false, 'tone: a Web Audio oscillator starts'));
}

// ?adapter=ega and a #keys= script: the EGA's picture of the script's end.
// A wrong adapter or key script is named in the page, and nothing starts.
async function optionsTest(browser) {
  const keys = TourSteps[1][1] + 't\n';
  const folder = circuitFolder('options');
  const shots = headlessShots(folder, [keys], 'ega');
  const page = await openPage(browser, `${origin}/?adapter=ega#keys=${encodeURIComponent(keys)}`);
  await waitForPicture(page, shots[0], 'options: ?adapter=ega with a #keys= script');
  await page.close();
  for (const [address, says, what] of [['?adapter=vga2', "unknown adapter 'vga2'", 'a wrong adapter'],
                                       ['#keys=n%7BBogus%7D', 'key script, line 1, column 2', 'a wrong key script']]) {
    const wrong = await openPage(browser, `${origin}/${address}`);
    const said = await wrong.waitForFunction(() => window.korvane.state === 'ended', { timeout: StepTimeout_ms })
      .then(() => wrong.$eval('#screen-error', box => (box.hidden ? '' : box.textContent)), () => '');
    check(said.includes(says), `options: ${what} is named in the page (${said})`);
    await wrong.close();
  }
}

// The page's controls are named and reached by Tab from the screen, each
// with a visible focus mark; the screen has a text label.
async function controlsTest(page) {
  await page.focus('#screen');
  const reached = [];
  for (let i = 0; i < 9; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      const marked = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 || style.boxShadow !== 'none';
      return { name: e === document.body ? '(the page)' :
                 e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent) || e.textContent.trim(),
               marked };
    }));
  }
  const names = reached.map(r => r.name);
  const wanted = ['Download', 'Copy link', 'Keys', 'Show text', 'Help'];
  check(wanted.every(name => names.includes(name)) && reached.filter(r => wanted.includes(r.name)).every(r => r.marked),
        `controls: Tab reaches ${names.join(', ')}, each marked when focused${reached.every(r => r.marked) ? '' : ' (unmarked: ' + reached.filter(r => !r.marked).map(r => r.name).join(', ') + ')'}`);
  const [label, type, hint] = await page.$eval('#screen-keys', box => [box.getAttribute('aria-label') || '', box.type,
    document.getElementById('screen-hint').textContent]);
  check(/screen/i.test(label) && type === 'text' && /screen reader/.test(hint),
        `controls: the screen takes keys through a text box named "${label}", with a hint for screen readers above it`);
}

// Opened from the disk (file://), the page says over the screen why it
// cannot start. (A page of its own: the browser's complaints about a
// file:// manifest are no fault of the page.)
async function fileStartTest(browser) {
  const page = await browser.newPage();
  await page.goto('file://' + join(site, 'index.html'));
  const said = await page.waitForFunction(() => !document.getElementById('screen-error').hidden, { timeout: StepTimeout_ms })
    .then(() => page.$eval('#screen-error', box => box.textContent), () => '');
  check(said.includes('cannot start from a file'), `options: a file:// start is explained over the screen (${said})`);
  await page.close();
}

// The Alter menu is told with its items, and the one chosen; its Quit
// leaves it.
async function alterMenuTest(page) {
  await typeKeys(page, 'a', 150);
  await new Promise(resolve => setTimeout(resolve, 300));
  await typeKeys(page, 'q', 150);
  await new Promise(resolve => setTimeout(resolve, 300));
  const said = await statusesSaid(page);
  check(said.includes('Alter chosen. Alter menu: Gate, Circuit, Quit') && said.at(-1) === 'Quit chosen',
        `status line: the Alter menu opens with its items, then Quit is chosen (${said.slice(-2).join(' / ')})`);
}

// Focus never rests where keys go unseen: a key pressed with the focus on
// the page itself moves it to the screen's key box, and the screen shows
// the focus mark.
async function focusTest(page) {
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('z');
  const look = await page.evaluate(() => ({ on: document.activeElement && document.activeElement.id,
                                            mark: getComputedStyle(document.getElementById('screen')).boxShadow }));
  check(look.on === 'screen-keys' && look.mark !== 'none', `focus: a key on the page moves the focus to the screen (${look.on}, ${look.mark})`);
}

// Quit, y: the program ends and the page says so.
async function quitTest(page) {
  await typeKeys(page, 'qy');
  const said = await page.waitForFunction(() => window.korvane.state === 'ended', { timeout: StepTimeout_ms })
    .then(() => page.$eval('#status', status => status.textContent), () => '');
  check(said.includes('Korvane has ended'), `quit: the page says the program ended (${said})`);
}

// A second page of the same browser waits while the first uses the folder
// (each would write its own copy of it over the other's), and starts when
// the first is closed.
async function twoPagesTest(browser) {
  const first = await openPage(browser, origin + '/');
  await first.waitForFunction(() => window.korvane.state === 'running', { timeout: StepTimeout_ms });
  const second = await openPage(browser, origin + '/');
  const waits = await second.waitForFunction(() => window.korvane.state === 'waiting', { timeout: StepTimeout_ms })
    .then(() => true, () => false);
  check(waits, 'two pages: the second waits while the first is open');
  await first.close();
  const starts = await second.waitForFunction(() => window.korvane.state === 'running', { timeout: StepTimeout_ms })
    .then(() => true, () => false);
  check(starts, 'two pages: the second starts when the first is closed');
  await second.close();
}

// The program's files: korvane.wasm and korvane.js together under 2 MB.
function sizeTest() {
  const bytes = ['korvane.wasm', 'korvane.js'].reduce((sum, file) => sum + statSync(join(site, file)).size, 0);
  check(bytes < 2 * 1024 * 1024, `size: korvane.wasm and korvane.js are ${(bytes / 1024).toFixed(0)} KB together`);
}

// With KORVANE_WEB_PICTURES set, the README's pictures of the page are
// written into that folder.
const pictures = process.env.KORVANE_WEB_PICTURES ? resolve(process.env.KORVANE_WEB_PICTURES) : null;
const figures = {};
let origin = '';
let server = null;
let browser = null;
try {
  server = await serveFolder(site, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser(browserName, scratch);
  const t = { browser, origin, repository, korvane, check, forgetErrors, openPage, circuitFolder, headlessShots, typeKeys,
              waitForPicture, spokenEntries, scratch, chromium, browserName };

  const { page, nativeAdder, shots } = await tourTest(browser);
  await reloadTest(page, nativeAdder);
  if (chromium) await downloadTest(page, nativeAdder);   // the download folder is set through the DevTools protocol
  await uploadTest(page, nativeAdder);
  await toneTest(page);
  figures.link = await linkTest(t, page, join(repository, 'examples/FULLADD.KVN'));   // the circuit uploaded and loaded last
  await damagedLinkTest(t);
  await assignmentLinksTest(t);
  await uploadedTestsTest(t);
  await damagedAssignmentTest(t);
  await hiddenCaseTest(t);
  await cspTest(t, ContentSecurityPolicy);
  figures.site = await serverTest(t, site);
  await embedTest(t, pictures);
  if (chromium) await tabletTest(t, TourSteps, shots, pictures);   // touch is emulated through the DevTools protocol
  await folderTest(t);
  figures.table = await truthTableTest(t);
  await keysTest(t);
  if (chromium) await accessTest(t);            // zoom, touch and media emulation are DevTools protocol features
  if (chromium) await stillCursorTest(t);
  const last = await openPage(browser, origin + '/');
  await last.waitForFunction(() => window.korvane.state === 'running', { timeout: StepTimeout_ms });
  await new Promise(resolve => setTimeout(resolve, 4500));
  await alterMenuTest(last);
  await focusTest(last);
  await quitTest(last);
  await controlsTest(last);
  await last.close();
  await twoPagesTest(browser);
  await optionsTest(browser);
  await fileStartTest(browser);
  sizeTest();
  await newVersionTest(t, site, scratch, serveFolder);
  await offlineTest(t, server);
  server = null;
} catch (error) {
  check(false, `the browser test ran to its end: ${error.stack || error}`);
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  rmSync(scratch, { recursive: true, force: true });
}
check(consoleErrors.length === 0, `no console errors${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
check(foreignRequests.length === 0, `no request left 127.0.0.1${foreignRequests.length ? ': ' + foreignRequests.join(' ') : ''}`);
if (figures.site) console.log(`     (site: ${figures.site.whole} bytes, ${figures.site.sent} sent compressed)`);
if (figures.table) console.log(`     (truth table of 15 inputs: ${figures.table.page_ms.toFixed(2)} ms in the page, ` +
                               `${figures.table.own_ms.toFixed(2)} ms of it the page's own, ${figures.table.native_ms.toFixed(2)} ms native)`);
if (figures.link) console.log(`     (link lengths after the address: ${JSON.stringify(figures.link)})`);
console.log(failures ? `${failures} browser check(s) failed` : 'all browser checks passed');
process.exit(failures ? 1 : 0);
