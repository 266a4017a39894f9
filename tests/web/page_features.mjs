// SPDX-License-Identifier: MIT
// The web page's own features in a real browser, beside the program's:
// the shared link, the Content-Security-Policy, the server's copies and
// caching, the embed view, the tour by taps on a tablet, the offline copy
// and the folder's writes. Each test takes the test's context t: the
// browser, the origin, check(), openPage(), the native program's headless
// pictures, and waitForPicture().
import { cpSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { join } from 'node:path';

const Timeout_ms = 15000;
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));
const TitleShown_ms = 4500;

// Copy link after the tour: the address holds #circuit=; a new page
// opened at it loads the circuit (its Gates listing is the native
// program's for the same file given on its command line). Returns the
// link's length.
export async function linkTest(t, page, circuit) {
  await page.click('#copy-link');
  const address = await page.waitForFunction(() => location.hash.startsWith('#circuit=') && location.href,
                                             { timeout: Timeout_ms }).then(handle => handle.jsonValue(), () => '');
  t.check(address.length > 0, `link: Copy link puts the circuit into the address (${address.length} characters)`);
  await page.close();
  const folder = t.circuitFolder('link', { 'LINK.KVN': circuit });
  const shots = t.headlessShots(folder, ['g'], 'vga', ['LINK.KVN']);
  const opened = await t.openPage(t.browser, address);
  await pause(TitleShown_ms);
  await t.typeKeys(opened, 'g');
  await t.waitForPicture(opened, shots[0], 'link: a page opened at the link lists the same circuit (Gates)');
  const lengths = {};
  for (const name of readdirSync(join(t.repository, 'examples')).filter(file => file.endsWith('.KVN')).sort())
    lengths[name] = await linkLength(opened, readFileSync(join(t.repository, 'examples', name)));
  const big = bigCircuit(t);
  lengths['100 devices'] = await linkLength(opened, readFileSync(big));
  await opened.close();
  // The longest circuit there is: its link loads as well.
  const bigAddress = `${t.origin}/#circuit=${await dataOf(t, readFileSync(big))}`;
  const bigShots = t.headlessShots(t.circuitFolder('biglink', { 'LINK.KVN': big }), ['g'], 'vga', ['LINK.KVN']);
  const bigPage = await t.openPage(t.browser, bigAddress);
  await pause(TitleShown_ms);
  await t.typeKeys(bigPage, 'g');
  await t.waitForPicture(bigPage, bigShots[0], `link: a circuit of 100 devices comes through its link (${bigAddress.length - t.origin.length - 1} characters after the address)`);
  await bigPage.close();
  return lengths;
}

// A circuit of 100 devices (AND, OR, NAND, NOR and XOR in turn, each fed
// by the one before and a circuit input), made and saved by the native
// program; its file's path.
function bigCircuit(t) {
  let keys = 'n3\n2\n100\n1\n2\n0\n1\n0\n2\n';
  for (let k = 2; k <= 100; ++k) keys += `${(k % 5) + 1}\n2\n${k - 1}\n0\n${(k % 3) + 1}\n`;
  keys += '100\n50\nfsbig100\n';
  const folder = t.circuitFolder('big');
  t.headlessShots(folder, [keys]);
  return join(folder, 'big100.KVN');
}

// The #circuit= part of a link to the circuit file bytes, as the page makes it.
async function dataOf(t, bytes) {
  const page = await t.browser.newPage();
  await page.goto(`${t.origin}/nothing-here`);
  await page.addScriptTag({ url: `${t.origin}/korvane-link.js` });
  const data = await page.evaluate(bytes => KorvaneLink.dataOf(new Uint8Array(bytes)), [...bytes]);
  await page.close();
  return data;
}

// The length of "#circuit=DATA" for a circuit file, as the page makes it.
async function linkLength(page, bytes) {
  return page.evaluate(async bytes => '#circuit='.length + (await KorvaneLink.dataOf(new Uint8Array(bytes))).length, [...bytes]);
}

// A link whose circuit unpacks to no circuit file: the program says "Not a
// circuit file." and goes on, and the folder keeps its files. (A link that
// does not unpack is refused before the program starts: assignment_test.mjs.)
export async function damagedLinkTest(t) {
  const data = await dataOf(t, new TextEncoder().encode('not a circuit\r\n'));
  const page = await t.openPage(t.browser, `${t.origin}/#circuit=${data}`);
  const said = await page.waitForFunction(
    () => document.getElementById('screen-log').textContent.includes('Not a circuit file.'), { timeout: Timeout_ms })
    .then(() => true, () => false);
  t.check(said, 'link: a link to no circuit file is refused with "Not a circuit file."');
  await page.focus('#screen');
  await t.typeKeys(page, '\ng');
  const goesOn = await page.waitForFunction(
    () => document.getElementById('screen-log').textContent.includes('Device'), { timeout: Timeout_ms })
    .then(() => true, () => false);
  const files = await page.$$eval('#circuit-files option', options => options.map(o => o.value));
  t.check(goesOn && files.includes('adder.KVN'), `link: after it the program goes on and the folder keeps its files (${files.length})`);
  await page.close();
}

// The page's Content-Security-Policy: in its <meta> and the server's
// header; the page runs under it (the tour did), and a script injected
// into the page is refused.
export async function cspTest(t, policy) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms });
  const meta = await page.$eval('meta[http-equiv="Content-Security-Policy"]', m => m.content);
  const headers = await fetchHead(t.origin + '/');
  t.check(meta === policy && headers['content-security-policy'] === policy,
          'csp: the page\'s <meta> and the server\'s header name the same policy');
  const refused = await page.evaluate(() => new Promise(done => {
    document.addEventListener('securitypolicyviolation', event => done(event.violatedDirective), { once: true });
    const script = document.createElement('script');
    script.textContent = 'window.injectedRan = true;';
    document.body.appendChild(script);
    setTimeout(() => done(window.injectedRan ? 'ran' : 'no report'), 2000);
  }));
  t.check(refused.startsWith('script-src'), `csp: an injected inline script is refused (${refused})`);
  await pause(500);   // the browser's report of the refusal reaches the console after the event
  t.forgetErrors(/Content Security Policy|Content-Security-Policy/);
  await page.close();
}

// One GET of url with the headers given; resolves to the answer's status,
// headers and length.
function fetchHead(url, headers = {}) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, response => {
      let length = 0;
      response.on('data', chunk => { length += chunk.length; });
      response.on('end', () => resolve({ ...response.headers, status: response.statusCode, length }));
    }).on('error', reject);
  });
}

// The server sends the .gz copy to a browser that takes gzip, keeps
// versioned addresses for good, has the favicon and the manifest. Returns
// the site's size, whole and as sent compressed.
export async function serverTest(t, site) {
  const version = readFileSync(join(site, 'version.txt'), 'utf8').trim();
  const wasm = await fetchHead(`${t.origin}/korvane.wasm?v=${version}`, { 'Accept-Encoding': 'gzip' });
  const plain = await fetchHead(`${t.origin}/korvane.wasm?v=${version}`);
  t.check(wasm['content-encoding'] === 'gzip' && wasm.length < plain.length && !plain['content-encoding'],
          `server: korvane.wasm goes gzip-compressed where taken (${wasm.length} of ${plain.length} bytes)`);
  t.check(/immutable/.test(wasm['cache-control']) && (await fetchHead(t.origin + '/'))['cache-control'] === 'no-cache',
          'server: versioned addresses are kept for good, the page itself is checked again');
  const icon = await fetchHead(`${t.origin}/korvane.svg?v=${version}`);
  const manifest = await fetchHead(`${t.origin}/korvane.webmanifest`);
  t.check(icon.status === 200 && icon['content-type'] === 'image/svg+xml' && manifest.status === 200,
          'server: the favicon and the manifest are there');
  let whole = 0, sent = 0;
  for (const name of ['', 'korvane.js', 'korvane.wasm', 'korvane-page.js', 'korvane-folder.js', 'korvane-mirror.js',
                      'korvane-link.js', 'korvane-assignment.js', 'korvane-touch.js', 'korvane-sound.js', 'korvane.css',
                      'korvane.svg']) {
    whole += (await fetchHead(`${t.origin}/${name}`)).length;
    sent += (await fetchHead(`${t.origin}/${name}`, { 'Accept-Encoding': 'gzip' })).length;
  }
  return { whole, sent };
}

// ?embed in an iframe of a course page, with the half adder's link: the
// screen and the key row alone, inside the frame, the circuit loaded.
// Takes the picture for the README (the circuit's Gates listing).
export async function embedTest(t, pictures) {
  const link = await dataOf(t, readFileSync(join(t.repository, 'examples/HALFADD.KVN')));
  const host = await t.browser.newPage();
  await host.setViewport({ width: 700, height: 560 });
  await host.goto(`${t.origin}/nothing-here`);   // a page of the same origin to hold the frame
  await host.evaluate(origin => {
    document.body.innerHTML = '';
    document.body.style.margin = '20px';
    const frame = document.createElement('iframe');
    frame.src = origin;
    frame.width = '640';
    frame.height = '520';
    frame.title = 'Korvane';
    document.body.appendChild(frame);
  }, `${t.origin}/?embed#circuit=${link}`);
  const frameHandle = await host.waitForSelector('iframe');
  const frame = await frameHandle.contentFrame();
  await frame.waitForFunction(() => window.korvane && window.korvane.state === 'running', { timeout: Timeout_ms });
  await pause(TitleShown_ms);
  const look = await frame.evaluate(() => {
    const shown = id => { const e = document.getElementById(id); return !!e && e.offsetParent !== null && !e.hidden; };
    const box = document.getElementById('screen').getBoundingClientRect();
    // The focus mark, 3 pixels wide, must fit inside the frame too.
    return { heading: shown('heading'), controls: shown('controls'), keys: shown('key-row'),
             fits: box.right <= innerWidth - 3 && box.bottom <= innerHeight && box.width > 300 && box.top >= 3 && box.left >= 3 };
  });
  t.check(!look.heading && !look.controls && look.keys && look.fits,
          `embed: the screen and the key row alone, inside the frame (${JSON.stringify(look)})`);
  await frame.focus('#screen');
  await host.keyboard.type('g');
  const listed = await frame.waitForFunction(() => document.getElementById('screen-log').textContent.includes('Device Number 2'),
                                             { timeout: Timeout_ms }).then(() => true, () => false);
  t.check(listed, 'embed: the frame\'s link loaded the half adder (Gates lists its two devices)');
  if (pictures) await host.screenshot({ path: join(pictures, 'web-embed.png') });
  await host.close();
}

// Taps one key of the key row.
async function tapKey(page, key) {
  await page.tap(`#key-row button[data-key="${key === '\n' ? 'Enter' : key}"]`);
}

// Types a key script by taps: digits and Enter on the key row, letters
// through the letter field that opens the system keyboard.
async function tapKeys(page, script) {
  for (const c of script) {
    if (/[0-9\n]/.test(c)) await tapKey(page, c);
    else {
      await page.tap('#letters');
      await page.keyboard.sendCharacter(c);
    }
    await pause(15);
  }
}

// The tour by taps on an emulated tablet, its steps against the native
// program's pictures. Takes the tablet and phone pictures for the README.
export async function tabletTest(t, steps, shots, pictures) {
  const page = await t.openPage(t.browser, t.origin + '/', { width: 820, height: 1180, isMobile: true, hasTouch: true });
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms });
  const rowShown = await page.$eval('#key-row', row => !row.hidden);
  t.check(rowShown, 'tablet: a touch screen without a keyboard gets the key row');
  await pause(TitleShown_ms);
  for (let i = 0; i < steps.length; ++i) {
    await tapKeys(page, steps[i][1]);
    await t.waitForPicture(page, shots[i], `tablet: by taps, ${steps[i][0]}`);
    if (i === 5 && pictures) await page.screenshot({ path: join(pictures, 'web-tablet.png') });
  }
  const box = await page.$eval('#screen', canvas => canvas.getBoundingClientRect().width);
  t.check(box >= 780, `tablet: the screen takes the width (${Math.round(box)} of 820 px)`);
  if (pictures) {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await pause(300);
    await page.screenshot({ path: join(pictures, 'web-phone.png') });
  }
  await page.close();
}

// One visit keeps the site: with the server gone the page opens and the
// program starts.
export async function offlineTest(t, server) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: Timeout_ms });
  await page.close();
  server.closeAllConnections();
  await new Promise(resolve => server.close(resolve));
  const offline = await t.openPage(t.browser, t.origin + '/?adapter=ega');
  const runs = await offline.waitForFunction(() => window.korvane && window.korvane.state === 'running', { timeout: Timeout_ms })
    .then(() => true, () => false);
  t.check(runs, 'offline: with no server the page opens from the kept copy and the program starts');
  await offline.close();
}

// A Save reaches IndexedDB with its rename, its temporary file never (a
// reload in the middle of it would have left that file alone there); and
// a temporary file left in IndexedDB by a page closed in the middle of a
// Save is gone after the next start, and the saved file kept.
export async function folderTest(t) {
  const page = await t.openPage(t.browser, t.origin + '/');
  await page.waitForFunction(() => window.korvane.state === 'running', { timeout: Timeout_ms });
  await pause(TitleShown_ms);
  await t.typeKeys(page, 'fsatomic\n');
  await page.waitForFunction(() => [...document.querySelectorAll('#circuit-files option')].some(o => o.value === 'atomic.KVN') &&
                                   window.korvane.unsynced === 0, { timeout: Timeout_ms });
  const keys = await page.evaluate(() => window.idbKeysPut);
  const temporaries = keys.filter(key => /\/\.[^/]+\.[0-9a-f]{6}$/.test(key));
  t.check(keys.some(key => key.endsWith('/atomic.KVN')) && temporaries.length === 0,
          `folder: Save reaches IndexedDB with its rename, never its temporary file (${temporaries.join(' ') || 'none'})`);
  await page.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open('/korvane');
    open.onsuccess = () => {
      const store = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array([49, 13, 10]) }, '/korvane/.stale.KVN.00abcd');
      store.transaction.oncomplete = () => { open.result.close(); done(); };
      store.transaction.onerror = fail;
    };
    open.onerror = fail;
  }));
  await page.reload();
  await page.waitForFunction(() => window.korvane.state === 'running' && window.korvane.unsynced === 0, { timeout: Timeout_ms });
  await pause(500);
  const left = await page.evaluate(() => new Promise(done => {
    const open = indexedDB.open('/korvane');
    open.onsuccess = () => {
      const request = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      request.onsuccess = () => { open.result.close(); done(request.result.map(String)); };
    };
  }));
  t.check(!left.some(key => key.endsWith('.stale.KVN.00abcd')) && left.some(key => key.endsWith('/atomic.KVN')),
          'folder: a stale temporary file is removed at the start, the saved file kept');
  await page.close();
}

// A new version of the site, served where the old one was, replaces the
// kept copy at the next visit: the page is the new one and the browser
// keeps the new version's files alone. The site is copied into scratch
// and served on a port of its own; the copy's version is changed as a new
// build would change it.
export async function newVersionTest(t, site, scratch, serveFolder) {
  const copy = join(scratch, 'site-copy');
  cpSync(site, copy, { recursive: true });
  const server = await serveFolder(copy, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    const page = await t.openPage(t.browser, origin + '/');
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const kept = () => page.evaluate(() => caches.keys());
    const before = await kept();
    const old = readFileSync(join(copy, 'version.txt'), 'utf8').trim();
    const fresh = old.split('').reverse().join('');
    for (const name of ['index.html', 'korvane-sw.js']) {
      writeFileSync(join(copy, name), readFileSync(join(copy, name), 'utf8').replaceAll(old, fresh));
      rmSync(join(copy, name + '.gz'), { force: true });
    }
    await page.reload();
    await page.waitForFunction(wanted => caches.keys().then(names => names.length === 1 && names[0] === wanted),
                               { timeout: Timeout_ms, polling: 200 }, 'korvane-' + fresh).catch(() => {});
    await page.reload();
    const version = await page.evaluate(() => document.documentElement.dataset.version);
    const after = await kept();
    t.check(before.join() === 'korvane-' + old && after.join() === 'korvane-' + fresh && version === fresh,
            `offline: a new version replaces the kept one at the next visit (${before} then ${after})`);
    await page.close();
  } finally {
    server.closeAllConnections();
    server.close();
  }
}
