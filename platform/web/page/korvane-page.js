// Korvane's web page: starts the WebAssembly program (korvane.js, built
// with MODULARIZE) and gives it what the web front-end (platform/web/web.cpp)
// asks for: the canvas and the keys here, the speaker in korvane-sound.js,
// the folder kept in the browser in korvane-folder.js. Options come from
// the address: ?adapter=NAME, and #keys=SCRIPT, a key script typed in as if
// by the user.
'use strict';

(function () {
  const CrispFromScale = 2;            // pixelated from this scale up, smooth below

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const keys = [];                     // KeyboardEvent.key of each key not yet taken
  let keyWaitEnd = null;               // ends the front-end's wait for a key, while it waits

  // What tests and course pages may read: the program's state and the
  // folder's writes still on their way to IndexedDB.
  const page = { state: 'starting', unsynced: 0, lastError: '' };
  window.korvane = page;

  // Shows a line below the screen.
  function say(text) { statusLine.textContent = text; }

  // ---- The canvas: the machine's pixels, scaled by CSS at 4:3.

  // Sizes the canvas on the page: the largest 4:3 box the screen area
  // holds; called at the start, on resize, and when the mode's size changes.
  function fitCanvas() {
    const area = document.getElementById('screen-area');
    const width = Math.max(1, Math.min(area.clientWidth, area.clientHeight * 4 / 3));
    const height = width * 3 / 4;
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
    const scale = Math.min(width / canvas.width, height / canvas.height);
    canvas.classList.toggle('crisp', scale >= CrispFromScale);
  }

  // Puts the front-end's RGBA picture into the canvas, whose own size is
  // the mode's pixel size: its rows [firstRow, endRow), those that changed
  // (all of them when the size changes). Called by the front-end whenever
  // it presents, and for each blink of the cursor.
  function draw(rgba, width, height, firstRow, endRow) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitCanvas();
      firstRow = 0;
      endRow = height;
    }
    if (endRow <= firstRow) return;
    const rows = new Uint8ClampedArray(rgba.subarray(firstRow * width * 4, endRow * width * 4));
    context.putImageData(new ImageData(rows, width, endRow - firstRow), 0, firstRow);
  }

  // ---- The keyboard: while the page (not one of its controls) has focus,
  // the keys go to Korvane and the front-end maps them to the PC's codes.
  // A character comes as the user's keyboard layout typed it (AltGr and
  // Option included); Ctrl and Meta combinations, and F11 and F12, stay the
  // browser's.

  const BrowserKeys = new Set(['F11', 'F12', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                               'NumLock', 'ScrollLock', 'Dead', 'Unidentified', 'Process']);

  // True when a KeyboardEvent.key is one character (not a key's name).
  function isCharacter(key) { return [...key].length === 1; }

  // True when the key goes to Korvane, not to the browser.
  function forKorvane(event) {
    if (event.isComposing || BrowserKeys.has(event.key)) return false;
    const target = event.target;
    if (target && ['INPUT', 'SELECT', 'BUTTON', 'TEXTAREA'].includes(target.tagName)) return false;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.metaKey) && !altGraph) return false;
    return isCharacter(event.key) || !event.altKey;
  }

  // Queues Korvane's keys for the front-end (which takes them as the
  // program polls) and holds back the browser's own use of them.
  function onKeyDown(event) {
    if (!forKorvane(event)) return;
    event.preventDefault();
    KorvaneSound.start();
    keys.push(event.key);
    if (keyWaitEnd) keyWaitEnd();
  }

  // A promise that resolves when a key comes, or after most_ms. The
  // front-end sleeps on it while the program only waits for a key, so an
  // idle page wakes for the keys and the cursor's blink alone.
  function waitForKey(most_ms) {
    return new Promise(done => {
      if (keys.length) return done();
      const timer = setTimeout(end, most_ms);
      function end() {
        clearTimeout(timer);
        keyWaitEnd = null;
        done();
      }
      keyWaitEnd = end;
    });
  }

  // ---- Start.

  // The program's arguments from the address: the adapter of ?adapter=
  // and the key script of #keys=.
  function options() {
    const adapter = new URLSearchParams(location.search).get('adapter') || '';
    const hash = location.hash;
    let script = '';
    if (hash.startsWith('#keys=')) {
      try {
        script = decodeURIComponent(hash.slice('#keys='.length));
      } catch (error) {
        script = hash.slice('#keys='.length);
      }
    }
    return [adapter, script];
  }

  // Wires the page up and starts the program.
  function start() {
    window.addEventListener('resize', fitCanvas);
    // A Save still on its way to IndexedDB: ask before the page goes.
    window.addEventListener('beforeunload', event => {
      if (page.unsynced > 0) event.preventDefault();
    });
    canvas.addEventListener('mousedown', () => canvas.focus());
    document.addEventListener('keydown', onKeyDown);
    fitCanvas();
    canvas.focus();
    if (typeof createKorvane !== 'function') {
      page.state = 'ended';
      say('Korvane cannot start: korvane.js did not load.');
      return;
    }
    withFolderLock(startProgram);
  }

  // Runs run() while this page alone uses the folder. Two pages of the same
  // site share one IndexedDB folder, but each writes its own copy of it,
  // which would remove what the other saved; so a second page waits until
  // the first one is closed.
  function withFolderLock(run) {
    if (!navigator.locks) return run();
    const forever = () => new Promise(() => run());
    navigator.locks.request('korvane-folder', { ifAvailable: true }, lock => {
      if (lock) return forever();
      page.state = 'waiting';
      say('Korvane is open in another tab or window of this browser: it starts here when that one is closed.');
      return navigator.locks.request('korvane-folder', () => {
        say('Click the screen, then type.');
        return forever();
      });
    });
  }

  // Makes the program's module: the folder is opened before its main runs.
  function startProgram() {
    createKorvane({
      arguments: options(),
      preRun: [m => KorvaneFolder.open(m, { page, say, afterControl: () => canvas.focus() })],
      print: text => console.log(text),
      printErr: text => console.warn(text),
      korvaneDraw: draw,
      korvaneTakeKey: () => (keys.length ? keys.shift() : null),
      korvaneWaitForKey: waitForKey,
      korvaneTone: KorvaneSound.tone,
      korvaneEnded: () => {
        page.state = 'ended';
        say('Korvane has ended. Reload the page to start it again.');
      },
      korvaneCannotStart: why => {
        page.state = 'ended';
        page.lastError = why;
        say('Korvane cannot start: ' + why);
      },
      onRuntimeInitialized: () => { page.state = 'running'; },
    }).catch(error => {
      page.state = 'ended';
      page.lastError = String(error);
      say(location.protocol === 'file:'
        ? 'Korvane cannot start from a file: browsers load its WebAssembly only from a web server (tools/web).'
        : 'Korvane cannot start: korvane.wasm did not load (' + error + ').');
    });
  }

  start();
})();
