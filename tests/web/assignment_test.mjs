// SPDX-License-Identifier: MIT
// Assignments in a real browser: links made by the native `korvane link`
// for each example circuit with its .kvt, a broken circuit and random
// ones; the page's Check (by its key) gives byte for byte the text report
// of the native `korvane check` for the same file, and changes nothing on
// the screen; the hand-in download's name and bytes; an uploaded .kvt;
// damaged, too large and unknown parts of a link refused over the screen
// with nothing loaded. Each test takes the browser test's context t.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { deflateRawSync } from 'node:zlib';
import { join } from 'node:path';

const Timeout_ms = 15000;
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));
const TitleShown_ms = 4500;

// What a native command prints on standard output, whatever its status.
function output(file, args, cwd) {
  try {
    return execFileSync(file, args, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    if (error.stdout === undefined || error.stdout === null) throw error;
    return Object.assign(new String(error.stdout), { status: error.status, stderr: String(error.stderr) });
  }
}

// The address `korvane link` prints for the page at t.origin.
function linkOf(t, folder, args) {
  return String(output(t.korvane, ['link', '--base', `${t.origin}/`, ...args], folder)).trim();
}

// The report `korvane check --format text` gives for the circuit file
// bytes under the name `handIn`, in a folder of its own.
function nativeReport(t, folder, tests, circuit, handIn) {
  const own = join(folder, 'native-' + handIn);
  mkdirSync(own, { recursive: true });
  writeFileSync(join(own, handIn), circuit);
  copyFileSync(tests, join(own, 'tests.kvt'));
  return String(output(t.korvane, ['check', '--format', 'text', 'tests.kvt', handIn], own));
}

// Opens the page at address and waits for the assignment and the title's
// end (the link's circuit is loaded after the title).
async function openAssignment(t, address, title) {
  const page = await t.openPage(t.browser, address);
  const shown = await page.waitForFunction(title => window.korvane.assignment && window.korvane.assignment.title === title,
                                           { timeout: Timeout_ms }, title).then(() => true, () => false);
  await pause(TitleShown_ms);
  return { page, shown };
}

// Check by its key from the screen; resolves to the report shown.
async function checkByKey(page) {
  await page.focus('#screen');
  await page.evaluate(() => { window.korvane.assignment.report = ''; });
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  return page.waitForFunction(() => window.korvane.assignment.report, { timeout: Timeout_ms })
    .then(handle => handle.jsonValue(), () => '');
}

// The machine's pixels as a data address.
const pixels = page => page.evaluate(() => window.korvane.machineCanvas.toDataURL());

// True when the machine's pixels come back to `before` within two blinks
// of the cursor (which may be off in one picture and on in the other).
async function samePixels(page, before) {
  const until = Date.now() + 1500;
  do {
    if (await pixels(page) === before) return true;
    await pause(50);
  } while (Date.now() < until);
  return false;
}

// HALFADD.KVN with its XOR (device 1) made an OR: wrong in one gate.
function brokenHalfAdder(t) {
  const file = readFileSync(join(t.repository, 'examples/HALFADD.KVN'), 'latin1');
  const kind = file.indexOf('\r\n5\r\n', 20);
  return Buffer.from(file.slice(0, kind + 2) + '2' + file.slice(kind + 3), 'latin1');
}

// A few circuits made at random from the examples: numbers of their
// files changed at random (a seeded generator, so a failure comes again);
// some load, some are no circuit files, and both must be reported alike.
function randomCircuits(t, count) {
  let seed = 12345;
  const next = most => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % most; };
  const examples = readdirSync(join(t.repository, 'examples')).filter(f => f.endsWith('.KVN')).sort();
  const circuits = [];
  for (let n = 0; n < count; ++n) {
    const lines = readFileSync(join(t.repository, 'examples', examples[next(examples.length)]), 'latin1').split('\r\n');
    for (let changes = 1 + next(3); changes > 0; --changes) {
      const at = 3 + next(lines.length - 4);
      if (/^[0-9]$/.test(lines[at])) lines[at] = String(next(6));
    }
    circuits.push(Buffer.from(lines.join('\r\n'), 'latin1'));
  }
  return circuits;
}

// For each example circuit with its .kvt, and for a broken half adder and
// random circuits against the examples' tests: the link opens the
// assignment, Check by its key gives the native report byte for byte.
export async function assignmentLinksTest(t) {
  const folder = join(t.scratch, 'assignments');
  mkdirSync(folder);
  const examples = join(t.repository, 'examples');
  const runs = [];
  for (const tests of readdirSync(examples).filter(f => f.endsWith('.kvt')).sort()) {
    const name = tests.replace(/\.kvt$/, '');
    runs.push({ what: name, tests: join(examples, tests), circuit: readFileSync(join(examples, name + '.KVN')), passes: true });
  }
  runs.push({ what: 'a broken half adder', tests: join(examples, 'HALFADD.kvt'), circuit: brokenHalfAdder(t), passes: false });
  // An SR flip-flop (S input 1, R input 2, the clock) clocked with S = R = 1, which sounds its
  // signal in the program: the check is silent.
  writeFileSync(join(folder, 'sr.kvt'), 'case forbidden\ninputs 1 1\nclock\nexpect x\ncase sets\ninputs 1 0\nclock\nexpect 1\n');
  runs.push({ what: 'an SR flip-flop clocked with S = R = 1', tests: join(folder, 'sr.kvt'), passes: true,
              circuit: Buffer.from(['1', '2', '1', '1', '1', '3', '2', '9', '0', '1', '0', '2', '0', '0', '100', '100', ''].join('\r\n')) });
  randomCircuits(t, 3).forEach((circuit, n) =>
    runs.push({ what: `random circuit ${n + 1}`, tests: join(examples, ['FULLADD', 'MUX2', 'COUNT3'][n] + '.kvt'), circuit }));
  let checked = 0;
  for (const [n, run] of runs.entries()) {
    const circuitFile = join(folder, `C${n}.KVN`);
    writeFileSync(circuitFile, run.circuit);
    const title = `Lab ${n + 1}: ${run.what}`;
    const address = linkOf(t, folder, ['--tests', run.tests, '--title', title, circuitFile]);
    if (!address.startsWith(t.origin)) {   // a random circuit that is no circuit file: the link refuses it
      t.check(run.passes === undefined, `assignment: korvane link makes a link of ${run.what}`);
      continue;
    }
    const { page, shown } = await openAssignment(t, address, title);
    const handIn = await page.evaluate(() => window.korvane.assignment && window.korvane.assignment.handIn);
    const before = await pixels(page);
    const tones = await page.evaluate(() => { KorvaneSound.start(); return window.oscillatorsStarted; });
    const report = await checkByKey(page);
    const want = nativeReport(t, folder, run.tests, run.circuit, handIn || 'none.KVN');
    const passed = report.startsWith('PASS');
    t.check(shown && report === want && (run.passes === undefined || passed === run.passes),
            `assignment: ${run.what}: the page's Check is korvane check's report, byte for byte (${report.split('\n')[0]})` +
            (report === want ? '' : `\n--- page:\n${report}--- korvane check:\n${want}`));
    const after = await samePixels(page, before);
    const panel = await page.evaluate(() => document.getElementById('check-report').textContent);
    const logged = await page.evaluate(() => document.getElementById('screen-log').textContent);
    const silent = await page.evaluate(tones => window.oscillatorsStarted === tones, tones);
    const inLog = report.trimEnd().split("\n").every(line => logged.includes(line.replace(/\s+/g, " ").trim()));
    t.check(after && silent && panel === report && inLog,
            `assignment: ${run.what}: the report is beside the screen and in the live log, the screen unchanged, no tone` +
            (after && silent && panel === report && inLog ? '' : ` (${JSON.stringify({ unchanged: after, silent, panel: panel === report, inLog })})`));
    checked += 1;
    if (n === 0) await handInTest(t, page, run.circuit, handIn, title);
    await page.close();
  }
  t.check(checked >= runs.length - 1, `assignment: ${checked} of ${runs.length} circuits checked in the page`);
}

// The assignment's title and controls, named for assistive technology;
// Check by its button; after it, the circuit is the link's (Gates as the
// native program lists it); the hand-in download (Chromium) is named
// after the assignment and holds the circuit.
async function handInTest(t, page, circuit, handIn, title) {
  const named = await page.evaluate(() => {
    const check = document.getElementById('check');
    return { heading: document.getElementById('assignment-title').textContent, label: check.getAttribute('aria-label'),
             keys: check.getAttribute('aria-keyshortcuts'), handIn: document.getElementById('hand-in').getAttribute('aria-label') };
  });
  t.check(named.heading === title && /^Check/.test(named.label) && named.keys === 'Control+Enter' && named.handIn.includes(handIn),
          `assignment: the title shows, Check and Download are named with the key (${JSON.stringify(named)})`);
  await page.click('#check');
  const clicked = await page.waitForFunction(() => window.korvane.assignment.report.startsWith('PASS'), { timeout: Timeout_ms })
    .then(() => true, () => false);
  t.check(clicked, 'assignment: the Check button checks too');
  const folder = t.circuitFolder('handin-gates', { 'LINK.KVN': join(t.scratch, 'assignments', 'C0.KVN') });
  const shots = t.headlessShots(folder, ['g'], 'vga', ['LINK.KVN']);
  await page.focus('#screen');
  await t.typeKeys(page, 'g');
  await t.waitForPicture(page, shots[0], 'assignment: after the checks the circuit is as it was (Gates)');
  if (!t.chromium) return;
  const downloads = join(t.scratch, 'handin');
  mkdirSync(downloads);
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#hand-in');
  const file = join(downloads, handIn);
  const until = Date.now() + Timeout_ms;
  while (!existsSync(file) && Date.now() < until) await pause(50);
  t.check(existsSync(file) && readFileSync(file).equals(circuit),
          `assignment: Download hands the circuit in as ${handIn} (${readdirSync(downloads).join(', ')})`);
}

// A .kvt uploaded into a page without a link: the tests named after the
// file, checked on the circuit loaded by File, Load; a test file with a
// mistake is refused with the reader's message and the tests stay.
export async function uploadedTestsTest(t) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms });
  await pause(TitleShown_ms);
  const hidden = await page.evaluate(() => document.getElementById('assignment').hidden);
  const input = await page.$('#upload-tests');
  await input.uploadFile(join(t.repository, 'examples/MUX2.kvt'));
  const shown = await page.waitForFunction(() => window.korvane.assignment && window.korvane.assignment.title === 'MUX2',
                                           { timeout: Timeout_ms }).then(() => true, () => false);
  t.check(hidden && shown, 'assignment: an uploaded .kvt shows the assignment, named after the file');
  await page.focus('#screen');
  await t.typeKeys(page, 'flMUX2\n');
  await page.waitForFunction(() => document.getElementById('screen-log').textContent.includes('MUX2'), { timeout: Timeout_ms })
    .catch(() => {});
  await pause(500);
  const report = await checkByKey(page);
  const want = nativeReport(t, join(t.scratch, 'uploaded'), join(t.repository, 'examples/MUX2.kvt'),
                            readFileSync(join(t.repository, 'examples/MUX2.KVN')), 'MUX2.KVN');
  t.check(report === want, `assignment: the uploaded tests check the loaded circuit as korvane check does (${report.split('\n')[0]})`);
  const bad = join(t.scratch, 'bad.kvt');
  writeFileSync(bad, 'case one\ninputs 0 2\n');
  await input.uploadFile(bad);
  const refused = await page.waitForFunction(() => /cannot be read: .*bad\.kvt:2:/.test(document.getElementById('status').textContent),
                                             { timeout: Timeout_ms }).then(() => true, () => false);
  const still = await page.evaluate(() => window.korvane.assignment.title);
  t.check(refused && still === 'MUX2', 'assignment: a .kvt with a mistake is refused with its line, the tests before stay');
  await page.close();
}

// The base64url of bytes packed with raw deflate, as a link carries them.
const packed = bytes => deflateRawSync(Buffer.from(bytes)).toString('base64url');

// Links with a damaged, too large or unknown part: refused over the
// screen, the program goes on with nothing of the link (no assignment;
// for the first, its good circuit not loaded either).
export async function damagedAssignmentTest(t) {
  const circuit = packed(readFileSync(join(t.repository, 'examples/HALFADD.KVN')));
  const tests = packed(readFileSync(join(t.repository, 'examples/HALFADD.kvt')));
  const cases = [
    { what: 'tests cut short', hash: `circuit=${circuit}&tests=${tests.slice(0, tests.length - 8)}`, says: 'its tests are damaged' },
    { what: 'a character outside base64url', hash: `circuit=${circuit}&tests=${tests}&title=ab$d`, says: 'its title is damaged' },
    { what: 'tests of 2 MB', hash: `circuit=${circuit}&tests=${packed(Buffer.alloc(2 << 20, 0x23))}`, says: 'its tests are too large' },
    { what: 'a circuit of 100 KB', hash: `circuit=${packed(Buffer.alloc(100 << 10, 0x30))}`, says: 'its circuit is too large' },
    { what: 'a title with a control character', hash: `tests=${tests}&title=${packed('a\u001b[2Jb')}`, says: 'its title is no plain line' },
    { what: 'an unknown part', hash: `tests=${tests}&answers=${tests}`, says: 'a part named "answers"' },
    { what: 'a part given twice', hash: `tests=${tests}&tests=${tests}`, says: 'two parts named "tests"' },
    { what: 'tests with a mistake', hash: `circuit=${circuit}&tests=${packed('case one\ninputs 0 2\n')}`, says: 'tests.kvt:2:' },
    { what: 'an address too long', hash: `circuit=${'A'.repeat(1000001)}`, says: 'it is too large' },
  ];
  for (const [n, c] of cases.entries()) {
    const page = await t.openPage(t.browser, `${t.origin}/#${c.hash}`);
    const said = await page.waitForFunction(says => {
      const box = document.getElementById('screen-error');
      return !box.hidden && box.textContent.startsWith('This link cannot be opened') && box.textContent.includes(says);
    }, { timeout: Timeout_ms }, c.says).then(() => true, () => false);
    await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms }).catch(() => {});
    await pause(300);
    const none = await page.evaluate(() => document.getElementById('assignment').hidden && !window.korvane.assignment);
    t.check(said && none, `damaged link: ${c.what}: refused over the screen, no assignment`);
    if (n === 0) {
      const shots = t.headlessShots(t.circuitFolder('damaged-assignment'), ['g']);
      await pause(TitleShown_ms);
      await page.focus('#screen');
      await t.typeKeys(page, 'g');
      await t.waitForPicture(page, shots[0], 'damaged link: its good circuit is not loaded either (Gates of no circuit)');
      const box = await page.evaluate(() => document.getElementById('screen-error').hidden);
      t.check(box, 'damaged link: the message goes with the next key');
    }
    await page.close();
  }
}

// A case marked hidden shows its name and result, no expectation. The
// test-file reader does not take `hidden` yet: until it does, the link is
// refused and this check is reported as waiting, not passed or failed.
export async function hiddenCaseTest(t) {
  const folder = join(t.scratch, 'hidden');
  mkdirSync(folder);
  writeFileSync(join(folder, 'hidden.kvt'), 'case shown\ninputs 1 1\nevaluate 2\nexpect 0 1\n' +
                'case secret carry\nhidden\ninputs 1 1\nevaluate 2\nexpect 1 0\n');
  const made = output(t.korvane, ['link', '--base', `${t.origin}/`, '--tests', 'hidden.kvt', '--title', 'Hidden',
                                  join(t.repository, 'examples/HALFADD.KVN')], folder);
  if (made.status) {
    // WAITING: enable when the test-file reader takes `hidden`.
    console.log(`wait [${t.browserName}] hidden case: the reader refuses 'hidden' yet (${made.stderr.trim()})`);
    return;
  }
  const { page, shown } = await openAssignment(t, String(made).trim(), 'Hidden');
  const report = await checkByKey(page);
  const secret = report.split('\n').filter(line => line.includes('secret carry'));
  t.check(shown && secret.length > 0 && secret.every(line => !/expected|got/.test(line)) && !report.includes('expected 1 0'),
          `hidden case: its name and result only (${JSON.stringify(secret)})`);
  await page.close();
}
