// SPDX-License-Identifier: MIT
// Korvane's web page: starts the WebAssembly program (korvane.js, built
// with MODULARIZE) and gives it what the web front-end (platform/web/web.cpp)
// asks for: the canvas and the keys here, the speaker in korvane-sound.js,
// the folder kept in the browser in korvane-folder.js, the screen text in
// korvane-mirror.js, shared links in korvane-link.js, the assignment's
// Check in korvane-assignment.js, the touch keys in korvane-touch.js.
// Options come from the address: ?adapter=NAME, ?keys (the key row),
// ?embed (the screen and the key row alone), #keys=SCRIPT (a key script
// typed in as if by the user) and #circuit=DATA (a shared circuit, with
// &tests=DATA&title=DATA an assignment).
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  // Where the keys go: a text box over the screen, which keeps the focus
  // for it (a screen reader passes keys to a focused text box).
  const keyBox = document.getElementById('screen-keys');
  const context = canvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const errorBox = document.getElementById('screen-error');
  const params = new URLSearchParams(location.search);
  const keys = [];                     // KeyboardEvent.key of each key not yet taken
  let keyWaitEnd = null;               // ends the front-end's wait for a key, while it waits
  let module = null;
  // Those who ask for less motion get a cursor that does not blink.
  const stillCursor = window.matchMedia('(prefers-reduced-motion: reduce)');

  // The machine's own pixels, one canvas pixel each: the visible canvas
  // shows them enlarged by whole factors.
  const machine = document.createElement('canvas');
  machine.width = 640;
  machine.height = 480;
  const machineContext = machine.getContext('2d');

  // What tests and course pages may read: the program's state, the
  // folder's writes still on their way to IndexedDB, and the machine's
  // pixels.
  const page = { state: 'starting', unsynced: 0, lastError: '', machineCanvas: machine };
  window.korvane = page;

  // Shows a line below the screen.
  function say(text) { statusLine.textContent = text; }

  // Shows why Korvane cannot go on over the screen, and below it.
  function showError(text) {
    errorBox.textContent = text;
    errorBox.hidden = false;
    say(text);
  }

  // ---- The canvas: the machine's pixels enlarged by the nearest whole
  // factor with sharp edges, and brought to the final 4:3 size by the
  // browser, smoothly; so text is sharp at every scale.

  // The canvas's own size: the machine's, times the whole factors nearest
  // to its scale on the page in device pixels (at least 1).
  function sizeCanvas(shownWidth, shownHeight) {
    const ratio = window.devicePixelRatio || 1;
    const across = Math.max(1, Math.round(shownWidth * ratio / machine.width));
    const down = Math.max(1, Math.round(shownHeight * ratio / machine.height));
    if (canvas.width !== machine.width * across || canvas.height !== machine.height * down) {
      canvas.width = machine.width * across;
      canvas.height = machine.height * down;
      copyRows(0, machine.height);
    }
  }

  // Sizes the canvas on the page: the largest 4:3 box the screen area
  // holds, with room for the focus mark; called at the start, whenever the
  // area's size changes (a window's size, zoom, Help or the screen text
  // shown) and when the mode's size changes.
  const FocusRoom_px = 4;
  function fitCanvas() {
    const area = document.getElementById('screen-area');
    const room = FocusRoom_px * 2;   // the focus mark's room around the screen
    const width = Math.max(1, Math.floor(Math.min(area.clientWidth - room, (area.clientHeight - room) * 4 / 3)));
    const height = Math.floor(width * 3 / 4);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    sizeCanvas(width, height);
  }

  // Copies the machine's rows [firstRow, endRow) onto the canvas, each
  // pixel a block of whole canvas pixels.
  function copyRows(firstRow, endRow) {
    const down = canvas.height / machine.height;
    context.imageSmoothingEnabled = false;
    context.drawImage(machine, 0, firstRow, machine.width, endRow - firstRow,
                      0, firstRow * down, canvas.width, (endRow - firstRow) * down);
  }

  // The front-end's picture: where its RGBA lies in the program's memory,
  // its width, and its rows [changedFirst, changedEnd) that changed since
  // the canvases last showed them. They go onto the canvases at the
  // browser's next frame, the first time it can show them, so that
  // pictures drawn in quicker succession are copied once. (The program
  // keeps the picture whole between its pictures.)
  let pictureAt = 0, pictureWidth = 0, changedFirst = Infinity, changedEnd = 0, frameAsked = false;

  // Puts the changed rows into the machine's canvas and onto the screen.
  function showChangedRows() {
    frameAsked = false;
    const first = changedFirst, end = Math.min(changedEnd, machine.height);
    changedFirst = Infinity;
    changedEnd = 0;
    if (end <= first) return;
    // A view of the rows, not a copy: putImageData copies them itself.
    const rows = new Uint8ClampedArray(module.HEAPU8.buffer, pictureAt + first * pictureWidth * 4, (end - first) * pictureWidth * 4);
    machineContext.putImageData(new ImageData(rows, pictureWidth, end - first), 0, first);
    copyRows(first, end);
  }

  // Takes the front-end's RGBA picture (a view of the program's memory)
  // whose rows [firstRow, endRow) changed (all of them when the size
  // changes): the canvases show it at the next frame.
  function draw(rgba, width, height, firstRow, endRow) {
    if (machine.width !== width || machine.height !== height) {
      machine.width = width;
      machine.height = height;
      canvas.width = canvas.height = 0;
      fitCanvas();
      firstRow = 0;
      endRow = height;
    }
    if (endRow <= firstRow) return;
    pictureAt = rgba.byteOffset;
    pictureWidth = width;
    changedFirst = Math.min(changedFirst, firstRow);
    changedEnd = Math.max(changedEnd, endRow);
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(showChangedRows);
    }
  }

  // ---- The keyboard: while the page (not one of its controls) has focus,
  // the keys go to Korvane and the front-end maps them to the PC's codes.
  // A character comes as the user's keyboard layout typed it (AltGr and
  // Option included); Ctrl and Meta combinations, Tab, and F11 and F12 stay
  // the browser's (Tab moves between the page's controls).

  const BrowserKeys = new Set(['F11', 'F12', 'Tab', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                               'NumLock', 'ScrollLock', 'Dead', 'Unidentified', 'Process']);

  // True when a KeyboardEvent.key is one character (not a key's name).
  function isCharacter(key) { return [...key].length === 1; }

  // True when the key goes to Korvane, not to the browser: keys on the
  // screen, and keys on the page itself (the screen takes the focus then,
  // so it shows where they go); not those of a control or of the screen
  // text.
  function forKorvane(event) {
    if (event.isComposing || BrowserKeys.has(event.key)) return false;
    const target = event.target;
    if (target === keyBox) return true;
    if (target && ['INPUT', 'SELECT', 'BUTTON', 'TEXTAREA', 'A', 'SUMMARY'].includes(target.tagName)) return false;
    if (target && target.closest && target.closest('#reader, #help')) return false;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if ((event.ctrlKey || event.metaKey) && !altGraph) return false;
    return isCharacter(event.key) || !event.altKey;
  }

  // Queues one key for the program, as KeyboardEvent.key names it.
  function pushKey(key) {
    KorvaneSound.start();
    KorvaneMirror.keyPressed(key);
    keys.push(key);
    if (keyWaitEnd) keyWaitEnd();
  }

  // Queues Korvane's keys for the front-end (which takes them as the
  // program polls) and holds back the browser's own use of them.
  function onKeyDown(event) {
    if (!forKorvane(event)) return;
    event.preventDefault();
    if (document.activeElement !== keyBox && !canvas.closest('[hidden]')) keyBox.focus();
    pushKey(event.key);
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

  // The key script of #keys=, '' for none.
  function keyScript() {
    const hash = location.hash;
    if (!hash.startsWith('#keys=')) return '';
    try {
      return decodeURIComponent(hash.slice('#keys='.length));
    } catch (error) {
      return hash.slice('#keys='.length);
    }
  }

  // The page's own controls: help, the key row, the shared link.
  function wireControls() {
    const help = document.getElementById('help');
    const helpButton = document.getElementById('show-help');
    helpButton.addEventListener('click', () => {
      help.hidden = !help.hidden;
      helpButton.setAttribute('aria-expanded', String(!help.hidden));
    });
    const textButton = document.getElementById('show-text');
    textButton.addEventListener('click', () => {
      const shown = document.body.classList.toggle('show-text');
      textButton.setAttribute('aria-pressed', String(shown));
    });
    document.getElementById('copy-link').addEventListener('click', () => {
      if (!module || page.state !== 'running') return say('Korvane is not running: nothing to share.');
      KorvaneLink.copyLink(module, say).catch(error => say('No link could be made: ' + error));
    });
    KorvaneTouch.open({ pushKey, wanted: params.has('keys') || params.has('embed'), afterKey: () => {} });
  }

  // Keeps the site's files for use without the network (korvane-sw.js).
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('korvane-sw.js').catch(error => console.warn('No offline copy: ' + error));
  }

  // Wires the page up and starts the program.
  function start() {
    if (params.has('embed')) document.body.classList.add('embed');
    window.addEventListener('resize', fitCanvas);
    if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(document.getElementById('screen-area'));
    // A Save still on its way to IndexedDB: ask before the page goes.
    window.addEventListener('beforeunload', event => {
      if (page.unsynced > 0) event.preventDefault();
    });
    canvas.addEventListener('focus', () => keyBox.focus());
    // Nothing typed stays in the key box (its keys went to Korvane).
    keyBox.addEventListener('input', () => { keyBox.value = ''; });
    document.addEventListener('keydown', onKeyDown);
    wireControls();
    fitCanvas();
    keyBox.focus();
    if (location.protocol === 'file:') {
      page.state = 'ended';
      showError('Korvane cannot start from a file: browsers load its WebAssembly only from a web server. ' +
                'Serve this folder (tools/web does) and open its http:// address.');
      return;
    }
    if (typeof createKorvane !== 'function') {
      page.state = 'ended';
      showError('Korvane cannot start: korvane.js did not load.');
      return;
    }
    keepOffline();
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

  // Makes the program's module: the folder is opened, and a shared
  // circuit and tests put in place, before its main runs.
  function startProgram() {
    const args = [params.get('adapter') || '', keyScript(), '', ''];
    const link = { title: '', testsRead: false };   // the address's assignment, once known
    createKorvane({
      arguments: args,
      locateFile: (name, prefix) => prefix + name + '?v=' + (document.documentElement.dataset.version || ''),
      preRun: [m => {
        module = m;
        KorvaneMirror.attach(m);
        KorvaneFolder.open(m, { page, say, afterControl: () => keyBox.focus() });
        m.addRunDependency('korvane-link');
        KorvaneLink.prepare(m, location.hash).catch(error => ({ circuit: '', tests: '', title: '', refused:
          'This link cannot be opened (' + error + '). Nothing of it was loaded.' })).then(prepared => {
          args[2] = prepared.circuit;
          args[3] = prepared.tests;
          link.title = prepared.title;
          if (prepared.refused) KorvaneAssignment.refuse(prepared.refused, say);
          m.removeRunDependency('korvane-link');
        });
      }],
      print: text => console.log(text),
      printErr: text => console.warn(text),
      korvaneDraw: draw,
      korvaneStillCursor: () => stillCursor.matches,
      korvaneTakeKey: () => (keys.length ? keys.shift() : null),
      korvaneWaitForKey: waitForKey,
      korvaneTone: KorvaneSound.tone,
      korvaneMirrorBlock: block => {
        KorvaneMirror.take(block);
        KorvaneFolder.programWaits();
      },
      korvaneEnded: () => {
        page.state = 'ended';
        say('Korvane has ended. Reload the page to start it again.');
      },
      korvaneCannotStart: why => {
        page.state = 'ended';
        page.lastError = why;
        showError('Korvane cannot start: ' + why);
      },
      korvaneLinkTests: why => {
        link.testsRead = !why;
        if (why) KorvaneAssignment.refuse('This link cannot be opened: its tests cannot be read (' + why + '). Nothing of it was loaded.', say);
      },
      onRuntimeInitialized: () => {
        page.state = 'running';
        // After main, which reads the link's tests, has run to its first wait.
        setTimeout(() => KorvaneAssignment.open(module, { page, say, afterControl: () => canvas.focus() }, link));
      },
    }).catch(error => {
      page.state = 'ended';
      page.lastError = String(error);
      showError('Korvane cannot start: korvane.wasm did not load (' + error + ').');
    });
  }

  start();
})();
