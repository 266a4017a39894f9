// Korvane's web page: starts the WebAssembly program (korvane.js, built
// with MODULARIZE) and gives it what the web front-end (platform/web/web.cpp)
// asks for: the canvas, the keys, the speaker through Web Audio, and a
// folder kept in the browser (IndexedDB) with the example circuits in it at
// the first start. Options come from the address: ?adapter=NAME, and
// #keys=SCRIPT, a key script typed in as if by the user.
'use strict';

(function () {
  const FolderPath = '/korvane';
  const SeedPath = '/examples';        // the example circuits built into korvane.js
  const SeededMark = FolderPath + '/.seeded';
  const CrispFromScale = 2;            // pixelated from this scale up, smooth below

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const statusLine = document.getElementById('status');
  const fileList = document.getElementById('circuit-files');
  const keys = [];                     // KeyboardEvent.key of each key not yet taken
  let module = null;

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
  // the mode's pixel size. Called by the front-end whenever it presents.
  function draw(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitCanvas();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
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
    startSound();
    keys.push(event.key);
  }

  // ---- The speaker: a square wave, once a key press has allowed sound.

  let audio = null;
  let volume = null;
  let oscillator = null;
  let wantedHz = 0;
  const Volume = 0.08;

  // Makes the audio context at the first key press, when the browser
  // allows sound, and plays the tone the program may have asked for already.
  function startSound() {
    if (!audio) {
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      audio = new AudioContextClass();
      volume = audio.createGain();
      volume.gain.value = Volume;
      volume.connect(audio.destination);
    }
    if (audio.state === 'suspended') audio.resume();
    tone(wantedHz);
  }

  // The speaker: a square wave of hz, or silence for 0. Called by the
  // front-end for each change of the speaker.
  function tone(hz) {
    wantedHz = hz;
    if (!audio) return;
    if (hz === 0) {
      if (oscillator) {
        oscillator.stop();
        oscillator.disconnect();
      }
      oscillator = null;
      return;
    }
    if (!oscillator) {
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(volume);
      oscillator.start();
    }
    oscillator.frequency.value = hz;
  }

  // ---- The folder: IndexedDB through Emscripten's IDBFS, written through
  // whenever a file in it is closed, renamed or removed (so each Save is
  // kept before the program asks for its next key).

  let syncing = false;
  let syncAgain = false;

  // Writes the folder to IndexedDB, once more if it changed meanwhile;
  // then refreshes the download list.
  function syncFolder() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    module.FS.syncfs(false, error => {
      syncing = false;
      if (syncAgain) {
        syncAgain = false;
        syncFolder();
        return;
      }
      if (error) {
        page.lastError = 'The browser did not keep the folder: ' + error;
        say(page.lastError);
      } else {
        page.unsynced = 0;
      }
      listFiles();
    });
  }

  // True for a path inside the browser's folder.
  function inFolder(path) { return typeof path === 'string' && path.startsWith(FolderPath + '/'); }

  // Something in the folder changed: write it through.
  function changed() {
    page.unsynced += 1;
    syncFolder();
  }

  // Calls changed() after each close of a file written in the folder, and
  // after each rename or removal (the program's Save writes a new file and
  // renames it over the old one).
  function watchFolder(FS) {
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    const WriteModes = 3;   // O_WRONLY | O_RDWR
    FS.close = function (stream) {
      const written = stream && (stream.flags & WriteModes) !== 0 && inFolder(stream.path);
      const result = close.apply(this, arguments);
      if (written) changed();
      return result;
    };
    FS.rename = function () {
      const result = rename.apply(this, arguments);
      changed();
      return result;
    };
    FS.unlink = function () {
      const result = unlink.apply(this, arguments);
      changed();
      return result;
    };
  }

  // Puts the example circuits into the folder at its first start.
  function seedFolder(FS) {
    if (FS.analyzePath(SeededMark).exists) return;
    if (FS.analyzePath(SeedPath).exists) {
      for (const name of FS.readdir(SeedPath)) {
        if (name === '.' || name === '..' || FS.analyzePath(FolderPath + '/' + name).exists) continue;
        FS.writeFile(FolderPath + '/' + name, FS.readFile(SeedPath + '/' + name));
      }
    }
    FS.writeFile(SeededMark, '');
  }

  // Mounts the folder and reads it from IndexedDB before the program starts.
  function openFolder(m) {
    module = m;
    const FS = m.FS;
    FS.mkdir(FolderPath);
    FS.mount(FS.filesystems.IDBFS, {}, FolderPath);
    m.addRunDependency('korvane-folder');
    FS.syncfs(true, error => {
      if (error) say('The browser gave no folder; files last until the page closes.');
      seedFolder(FS);
      FS.chdir(FolderPath);
      watchFolder(FS);
      m.removeRunDependency('korvane-folder');
      syncFolder();
    });
  }

  // The ordinary circuit files, for the download list.
  function circuitFiles() {
    const FS = module.FS;
    return FS.readdir(FolderPath)
      .filter(name => !name.startsWith('.') && /\.kvn$/i.test(name) && FS.isFile(FS.stat(FolderPath + '/' + name).mode))
      .sort();
  }

  // Fills the download list, keeping the chosen file when it is still there.
  function listFiles() {
    const chosen = fileList.value;
    fileList.textContent = '';
    for (const name of circuitFiles()) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      fileList.appendChild(option);
    }
    if (circuitFiles().includes(chosen)) fileList.value = chosen;
  }

  // Hands the chosen circuit file to the browser as a download.
  function download() {
    const name = fileList.value;
    if (!module || !name) return;
    const bytes = module.FS.readFile(FolderPath + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    canvas.focus();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // A file name the program can list and load: a .KVN name with no folder,
  // no leading point and no wildcard, its name before .KVN no longer than
  // File, Load lets one type (8 characters).
  const TypedNameMax = 8;
  function uploadName(name) {
    const match = /^(.*)\.kvn$/i.exec(name);
    return match !== null && /^[^./\\*?][^/\\*?]*$/.test(match[1]) && [...match[1]].length <= TypedNameMax;
  }

  // Puts the file chosen in the upload control into the folder (asking
  // before it replaces one of the same name).
  async function upload(event) {
    const input = event.target;
    const file = input.files && input.files[0];
    input.value = '';
    if (!module || !file) return;
    if (!uploadName(file.name)) {
      say('Upload takes a circuit file named like ADDER.KVN: at most 8 characters, then .KVN. Rename it and try again.');
      return;
    }
    const path = FolderPath + '/' + file.name;
    if (module.FS.analyzePath(path).exists && !window.confirm(file.name + ' is already in the folder. Replace it?')) return;
    module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    fileList.value = file.name;
    say('Uploaded ' + file.name + ': File, Load reads it.');
    canvas.focus();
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
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('upload').addEventListener('change', upload);
    fileList.addEventListener('focus', () => module && listFiles());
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
      preRun: [openFolder],
      print: text => console.log(text),
      printErr: text => console.warn(text),
      korvaneDraw: draw,
      korvaneTakeKey: () => (keys.length ? keys.shift() : null),
      korvaneTone: tone,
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
