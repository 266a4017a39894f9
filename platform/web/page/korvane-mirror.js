// SPDX-License-Identifier: MIT
// Korvane's screen text for screen readers: a log (role="log", polite)
// that receives each line the program's console finishes, each prompt as
// the program waits on it, and the texts graphics mode draws; and a status
// line that says what the last key did when it wrote nothing: the typed
// characters it echoed, the menu item it chose, the answer it gave to a
// prompt that does not echo. The texts come from the web front-end
// (platform/web/web_mirror.cpp), which reads them from the machine.
'use strict';

window.KorvaneMirror = (function () {
  // The kinds of text the front-end hands over (web_mirror.cpp's MirrorKind).
  const LineKind = 1, PromptKind = 2, DrawnKind = 3, RowKind = 4, ModeKind = 5, WaitKind = 6, KeyRowKind = 7,
        TypedKind = 8;
  const LogMost = 400;                 // entries kept in the log; older ones go

  const log = document.getElementById('screen-log');
  const status = document.getElementById('key-status');

  // What happened since the program last waited for a key.
  let since = fresh('');
  let lastKey = null;                  // the key pressed since the last wait (KeyboardEvent.key)
  let lastEntry = '';                  // the text of the log's last entry
  let barItems = [];                   // the menu bar's words: its letters choose them
  let boxItems = [];                   // the items of the pop-up menu now open

  // What happened since the program last waited: nothing yet. prompt is
  // the log's last entry when it began.
  function fresh(prompt) {
    return { lines: [], rows: [], keyRow: null, typed: null, marks: [], boxTitle: null, boxItems: [], frame: false, prompt };
  }

  // A text as a screen reader should hear it: box frame and shade
  // characters become blanks, runs of blanks one.
  function clean(text) { return text.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim(); }

  // Adds an entry to the log, which the screen reader says.
  function addEntry(text, kind) {
    if (!text) return;
    const entry = document.createElement('p');
    entry.className = kind;
    entry.textContent = text;
    log.appendChild(entry);
    while (log.childElementCount > LogMost) log.firstElementChild.remove();
    lastEntry = text;
  }

  function setStatus(text) { status.textContent = text; }

  // A finished piece of the console's text. A piece that is all frame
  // marks a window's frame; the first text after it is the window's
  // title and the pieces after it its items (a pop-up menu's).
  function onLine(raw, kind) {
    const text = clean(raw);
    if (!text) {
      if (/[\u2500-\u257f]/.test(raw)) since.frame = true;
      return;
    }
    if (since.frame) {
      since.boxTitle = text;
      since.boxItems = [];
    } else if (since.boxTitle !== null) since.boxItems.push(text);
    since.frame = false;
    since.lines.push(text);
    const words = raw.trim().split(/\s{2,}/);
    if (words.length >= 4 && words.every(word => /^[A-Z][a-z]+$/.test(word))) barItems = words;
    addEntry(text, kind);
  }

  // The item of a menu whose first letter the key is, if any.
  function chosenItem(items, key) {
    if (!key || [...key].length !== 1) return null;
    const letter = key.toUpperCase();
    return items.find(item => item[0].toUpperCase() === letter) || null;
  }

  // What a row that changed after a key reads as: its changed cells as
  // they read now (a typed echo), or what was erased from them.
  function rowChange(now, was) {
    if (clean(now)) return clean(now);
    return clean(was) ? 'erased ' + clean(was) : '';
  }

  // The program waits for a key: say what the last key did.
  function onWait() {
    const key = lastKey;
    lastKey = null;
    let said = null;
    if (since.marks.length) addEntry('Marks: ' + since.marks.join(' '), 'drawn');
    if (since.typed !== null) said = since.typed;
    // A letter of the pop-up menu that is open chooses its item; the menu
    // closes (or the next one opens, and is told below).
    const boxItem = key !== null && boxItems.length ? chosenItem(boxItems, key) : null;
    if (boxItem) {
      said = boxItem + ' chosen';
      boxItems = [];
    }
    if (said === null && key !== null && since.lines.length === 0 && since.rows.length > 0)
      said = since.rows.map(([now, was]) => rowChange(now, was)).filter(Boolean).join('; ');
    if (said === null && key !== null && !boxItems.length) {
      const item = chosenItem(barItems, key);
      if (item) said = item + ' chosen';
    }
    // A character the program took without showing it: the answer to the
    // prompt it waited on.
    if (said === null && key !== null && [...key].length === 1 && since.rows.length === 0 &&
        !(since.lines.length && since.lines[0].toUpperCase().startsWith(key.toUpperCase())))
      said = (since.prompt || 'answer').replace(/:$/, '') + ': ' + key;
    if (said === null && key !== null && since.keyRow !== null)
      said = key + ': nothing changed' + (clean(since.keyRow) ? ' (' + clean(since.keyRow) + ')' : '');
    if (since.boxTitle !== null && since.boxItems.length && since.boxItems.every(item => /^[A-Z][a-z]+$/.test(item))) {
      boxItems = since.boxItems;
      const menu = since.boxTitle + ' menu: ' + boxItems.join(', ');
      said = said ? said + '. ' + menu : menu;
    } else if (key !== null && since.lines.length) {
      boxItems = [];
    }
    if (key !== null || said) setStatus(said || '');
    since = fresh(lastEntry);
  }

  // Takes one text from the front-end (Module.korvaneMirror).
  function take(kind, text) {
    if (kind === LineKind) onLine(text, 'line');
    else if (kind === PromptKind) onLine(text, 'prompt');
    else if (kind === DrawnKind && /^[\d ]+$/.test(text)) since.marks.push(text.trim());
    else if (kind === TypedKind) since.typed = clean(text);
    else if (kind === DrawnKind) {
      const shown = clean(text);
      if (shown) since.lines.push(shown);
      addEntry(shown, 'drawn');
    } else if (kind === RowKind) {
      const [, now, was] = text.split('\t');
      since.rows.push([now, was]);
    } else if (kind === KeyRowKind) since.keyRow = text;
    else if (kind === ModeKind) {
      addEntry(text === 'graphics' ? 'Graphics mode: the schematic is drawn.' : 'Text mode.', 'mode');
    } else if (kind === WaitKind) onWait();
  }

  // The page passed a key to the program.
  function keyPressed(key) { lastKey = key; }

  // Adds a text of the page's own (not the program's) to the live log.
  function announce(text) { addEntry(text, 'page'); }

  return { take, keyPressed, announce, WaitKind };
})();
