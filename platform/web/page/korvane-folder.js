// SPDX-License-Identifier: MIT
// Korvane's folder in the browser: Emscripten's IDBFS on IndexedDB,
// mounted at /korvane as the program's current directory, with the example
// circuits put in at its first start; and the page's two file controls,
// download and upload. korvane-page.js calls open() from the module's
// preRun. A change in the folder (a file written and closed, renamed or
// removed) is written to IndexedDB when the program next waits for a key
// (programWaits), and when the program flushes a file, but never while a
// Save's temporary file is there: its rename goes to IndexedDB in the one
// transaction of a sync, so a reload at any moment finds either the old
// file or the new one, never the temporary file. A
// temporary file a closed page left in the folder is removed at the start.
'use strict';

window.KorvaneFolder = (function () {
  const FolderPath = '/korvane';
  const SeedPath = '/examples';        // the example circuits built into korvane.js
  const SeededMark = FolderPath + '/.seeded';

  const fileList = document.getElementById('circuit-files');
  let module = null;
  let page = null;                     // window.korvane: unsynced counts the writes on their way
  let say = () => {};
  let afterControl = () => {};         // gives the focus back to the screen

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
      if (syncAgain && !hasTemporary(module.FS)) {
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

  // Something in the folder changed: written when the program next waits.
  function changed() { page.unsynced += 1; }

  // The program waits for a key: what changed in the folder is written,
  // unless a Save is still between its write and its rename (its
  // temporary file is there): then at the next wait.
  function programWaits() {
    if (module && page.unsynced > 0 && !hasTemporary(module.FS)) syncFolder();
  }

  // True while a temporary file of a Save is in the folder.
  function hasTemporary(FS) { return FS.readdir(FolderPath).some(name => TemporaryName.test(name)); }

  // The temporary files of Saves that never ended (the page closed between
  // the write and the rename): ".NAME.xxxxxx", six hex digits.
  const TemporaryName = /^\..+\.[0-9a-f]{6}$/;
  function removeStaleTemporaries(FS) {
    for (const name of FS.readdir(FolderPath))
      if (TemporaryName.test(name) && FS.isFile(FS.stat(FolderPath + '/' + name).mode)) FS.unlink(FolderPath + '/' + name);
  }

  // Calls changed() after each close of a file written in the folder, and
  // after each rename or removal; tells the screen text of each circuit
  // file renamed into place (a Save's last step) and each one opened to
  // be read (a Load, after its Enter) (the program's Save writes a new file and
  // renames it over the old one). The program's fsync makes Emscripten
  // write the whole folder to IndexedDB: while a Save's temporary file is
  // there (between its flush and its rename) that write waits for the
  // program's next wait for a key, so IndexedDB never holds the temporary
  // file beside the old one.
  function watchFolder(FS) {
    const idbfs = FS.filesystems.IDBFS, syncfs = idbfs.syncfs;
    idbfs.syncfs = function (mount, populate, callback) {
      if (populate || !hasTemporary(FS)) return syncfs.apply(this, arguments);
      page.unsynced += 1;
      callback(null);
    };
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    const WriteModes = 3;   // O_WRONLY | O_RDWR
    FS.close = function (stream) {
      const written = stream && (stream.flags & WriteModes) !== 0 && inFolder(stream.path);
      const result = close.apply(this, arguments);
      if (written) changed();
      return result;
    };
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      changed();
      if (inFolder(to) && /\.kvn$/i.test(to)) KorvaneMirror.fileDone('Saved ' + to.slice(FolderPath.length + 1) + '.');
      return result;
    };
    const openFile = FS.open;
    FS.open = function (path, flags) {
      const stream = openFile.apply(this, arguments);
      const reading = typeof flags === 'number' ? (flags & WriteModes) === 0 : flags === 'r';
      if (reading && stream && inFolder(stream.path) && /\.kvn$/i.test(stream.path))
        KorvaneMirror.fileDone('Loaded ' + stream.path.slice(FolderPath.length + 1) + '.');
      return stream;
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

  // Mounts the folder and reads it from IndexedDB before the program
  // starts (m is the module in its preRun); wires up the file controls.
  // hooks: the page's state object, its status line, and what to do after
  // a control was used.
  function open(m, hooks) {
    module = m;
    page = hooks.page;
    say = hooks.say;
    afterControl = hooks.afterControl;
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('upload').addEventListener('change', upload);
    fileList.addEventListener('focus', listFiles);
    const FS = m.FS;
    FS.mkdir(FolderPath);
    FS.mount(FS.filesystems.IDBFS, {}, FolderPath);
    m.addRunDependency('korvane-folder');
    FS.syncfs(true, error => {
      if (error) say('The browser gave no folder; files last until the page closes.');
      seedFolder(FS);
      removeStaleTemporaries(FS);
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
    afterControl();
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
    syncFolder();
    fileList.value = file.name;
    say('Uploaded ' + file.name + ': File, Load reads it.');
    afterControl();
  }

  return { open, programWaits };
})();
