// SPDX-License-Identifier: MIT
// Korvane's screen text for screen readers: a log (role="log", polite)
// that gets one entry each time the program waits: what the last key did,
// when it did something the screen does not say itself (the menu item it
// chose, the answer it gave to a prompt that does not echo, the file Save
// wrote), then what the program wrote since (a long run of lines as its
// count and its last lines, the whole of it on request), the schematic in
// words when graphics mode draws it or its marks change, and the prompt
// last. Numbers of binary digits are read digit by digit, report rows
// with their columns' names. The texts come from the web front-end
// (platform/web/web_mirror.cpp) in one block of records each wait; other
// modules of the page add entries of their own with announce().
'use strict';

window.KorvaneMirror = (function () {
  const LogMost = 400;                 // entries kept in the log; older ones go

  const log = document.getElementById('screen-log');
  const status = document.getElementById('key-status');
  const wholeBox = document.getElementById('whole-output');

  let module = null;                   // the program's module, for the schematic's words and long runs
  let lastKey = null;                  // the last key pressed since the last wait (KeyboardEvent.key)
  let waitedOn = { kind: 'none', text: '' };   // what the program waited on at the last wait
  let lastQuestion = '';               // the last prompt that asked for something
  let barItems = [];                   // the menu bar's words: its letters choose them
  let boxItems = [];                   // the items of the pop-up menu now open
  let graphics = false;
  let echoLine = '';                   // the characters typed at the prompt, as echoed so far
  let filesDone = [];                  // what the folder did since the last wait ("Saved ADDER.KVN")

  // A text as a screen reader should hear it: box frame and shade
  // characters become blanks, runs of blanks one.
  function clean(text) { return text.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim(); }

  // The words of a menu bar, or null for a line that is none.
  function barWords(raw) {
    const words = raw.trim().split(/\s{2,}/);
    return words.length >= 4 && words.every(word => /^[A-Z][a-z]+$/.test(word)) ? words : null;
  }

  // ---- What a line is spoken as: binary digits one by one, the outputs
  // report's rows with their columns.

  const spaced = digits => [...digits].join(' ');
  const ReportHeading = /^Output Device Pin Results$/;
  const ReportRow = /^(\d+) (\d+) (\d+) (TRUE|FALSE)$/;
  let reportColumns = false;           // the last line was the report's heading or one of its rows

  function spokenLine(text) {
    const row = /^Inputs: ([01]+) Outputs: ([01]+)$/.exec(text);
    if (row) return `Inputs ${spaced(row[1])}, Outputs ${spaced(row[2])}`;
    const report = reportColumns && ReportRow.exec(text);
    reportColumns = ReportHeading.test(text) || Boolean(report);
    if (report) return `Output ${report[1]}, device ${report[2]}, pin ${report[3]}: ${report[4]}`;
    return text;
  }

  // ---- The log.

  // Adds one entry to the log, which the screen reader says as one: its
  // parts in order, each { shown, spoken, className } (spoken, when it
  // differs, is what the reader hears; the page shows the screen's own
  // text; className 'status' for what the page says of a key, 'words' for
  // what it says of a picture; unspoken for a line shown only), or a node
  // to put in as it is. The entry is one object to the reader
  // (aria-atomic), said as one message: Orca takes each object added to a
  // live region as a message of its own, and passes over such objects
  // when more than 100 events wait.
  function addEntry(parts, className) {
    parts = parts.filter(part => part && (part.nodeType || part.shown || part.spoken));
    if (!parts.length) return;
    const entry = document.createElement('div');
    entry.className = 'entry ' + (className || '');
    entry.setAttribute('aria-atomic', 'true');
    for (const part of parts) {
      if (part.nodeType) {
        entry.appendChild(part);
        continue;
      }
      const line = document.createElement('p');
      if (part.className) line.className = part.className;
      if (part.unspoken) line.setAttribute('aria-hidden', 'true');
      if (part.spoken && part.spoken !== part.shown) {
        const shown = document.createElement('span');
        shown.setAttribute('aria-hidden', 'true');
        shown.textContent = part.shown;
        const spoken = document.createElement('span');
        spoken.className = 'spoken';
        spoken.textContent = part.spoken;
        line.append(shown, spoken);
      } else {
        line.textContent = part.shown || part.spoken;
      }
      entry.appendChild(line);
    }
    log.appendChild(entry);
    while (log.childElementCount > LogMost) log.firstElementChild.remove();
  }

  // Announces a block of text (lines split at line feeds) as one entry of
  // the log: for the page's other modules.
  function announce(text, className) {
    addEntry(String(text).split('\n').map(clean).filter(Boolean).map(line => ({ shown: line })), className || 'page');
  }

  // ---- The block of one wait.

  // A line that asks for something.
  const Question = /^Enter |[:?]$|\(Y\/N\)$/;

  // The item of a menu whose first letter the key is, if any.
  function chosenItem(items, key) {
    if (!key || [...key].length !== 1) return null;
    const letter = key.toUpperCase();
    return items.find(item => item[0].toUpperCase() === letter) || null;
  }

  // The records of a block: [kind, text].
  function records(block) {
    const list = [];
    for (const record of block.split('\n')) if (record) list.push([record[0], record.slice(1)]);
    return list;
  }

  // The placement grid's numbers in one sentence: its range along the
  // bottom (the row of many numbers) and down the left.
  function gridSentence(rows) {
    let across = [], down = [];
    for (const numbers of rows) {
      if (numbers.length > 1) across = across.concat(numbers);
      else down.push(numbers[0]);
    }
    const range = list => `from ${Math.min(...list)} to ${Math.max(...list)}`;
    const parts = [];
    if (across.length) parts.push(`X ${range(across)} along the bottom`);
    if (down.length) parts.push(`Y ${range(down)} down the left`);
    return `Placement grid: ${parts.join(', ')}, a line every 10.`;
  }

  // The menu bar's words from the text screen's top row, when its line
  // was told only in a long run's summary.
  function learnBar() {
    if (barItems.length || graphics || !module) return;
    const bar = barWords(module.UTF8ToString(module._KorvaneScreenRow(0)));
    if (bar) barItems = bar;
  }

  // The text a function of the program returns. Called straight, not
  // through ccall, which would wait for the program's sleep to end.
  function textOf(name) { return module.UTF8ToString(module[name]()); }

  // The schematic in words, from the program's circuit tables.
  function schematicWords() {
    if (!module) return [];
    return textOf('_KorvaneDescribeCircuit').split('\n').filter(Boolean)
      .map(line => ({ shown: line, className: 'words' }));
  }

  // The entry part of a long run's summary, with its button.
  function summaryPart(text) {
    const [count, title, rows] = text.split('\t');
    const heading = title.replace(/\*/g, '').trim();
    const named = heading ? heading[0] + heading.slice(1).toLowerCase() + ', ' + rows + ' rows' : count + ' lines';
    const line = document.createElement('p');
    line.className = 'summary';
    line.textContent = `${named}; the last 20 follow. `;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'read-whole';
    button.textContent = 'Read the whole output';
    button.addEventListener('click', showWhole);
    line.appendChild(button);
    return line;
  }

  // Shows the last long run whole, as text to read, and moves there.
  function showWhole() {
    if (!module) return;
    wholeBox.textContent = textOf('_KorvaneWholeOutput');
    wholeBox.hidden = false;
    wholeBox.focus();
  }

  // What a row that changed after a key reads as: its changed cells as
  // they read now, or what was erased from them.
  function rowChange(now, was) {
    if (clean(now)) return clean(now);
    return clean(was) ? 'erased ' + clean(was) : '';
  }

  // Keeps the typed line as its echo goes: characters added, or erased.
  function echoed(text) {
    if (text.startsWith('erased ')) echoLine = echoLine.slice(0, Math.max(0, echoLine.length - (text.length - 7)));
    else echoLine += text;
  }

  // Says what one wait's block holds, as one entry; then keeps what the
  // program now waits on.
  function takeBlock(block) {
    // A look at the keys as a command starts, before it writes (the screen
    // cleared at most): the key's entry comes with what the command writes.
    if (waitedOn.kind === 'bar' && !/(^|\n)[LPSDME]/.test(block)) return;
    const key = lastKey;
    lastKey = null;
    const said = [];           // the entry's parts before the prompt
    const typed = [];          // echoed or erased characters
    let prompt = null;         // the part said last
    let frame = false, boxTitle = null, newBox = [], boxParts = [], wrote = false, marks = false, grid = [];
    let next = null;           // what the program waits on now
    let taken = false;         // the program took the key and wrote nothing
    let summed = false;        // the lines that follow are a long run's last ones
    let changed = false;       // the key changed the screen's rows (a menu closed)
    for (const [kind, text] of records(block)) {
      if (kind === 'L' || kind === 'P') {
        const line = clean(text);
        if (!line) {
          if (/[\u2500-\u257f]/.test(text)) frame = true;
          continue;
        }
        wrote = true;
        // The typed line, written out whole when Enter ends it, was said
        // as it was typed.
        const typedLine = echoLine;
        echoLine = '';
        if (kind === 'L' && typedLine && line === clean(typedLine)) continue;
        const inBox = frame || boxTitle !== null;
        if (frame) {
          boxTitle = line;
          newBox = [];
          boxParts = [];
        } else if (boxTitle !== null) newBox.push(line);
        frame = false;
        const bar = barWords(text);
        if (bar) barItems = bar;
        if (kind === 'P') {
          if (prompt) said.push(prompt);
          if (line === '?') prompt = { shown: '?', spoken: 'Not a number: type it again. ' + lastQuestion };
          else prompt = { shown: line, spoken: spokenLine(line) };
          // A piece that asks nothing (a message) leaves the command loop waiting.
          next = !bar && (line === '?' || Question.test(line)) ? { kind: 'prompt', text: line } : { kind: 'bar', text: line };
          if (next.kind === 'prompt' && line !== '?') lastQuestion = line;
        } else {
          if (prompt) { said.push(prompt); prompt = null; }
          // The last rows of a long run are shown as they are spoken: the
          // whole run keeps the screen's text.
          const spoken = spokenLine(line);
          const part = summed ? { shown: spoken } : { shown: line, spoken };
          said.push(part);
          if (inBox) boxParts.push(part);
          next = bar ? { kind: 'bar', text: line } : null;
        }
      } else if (kind === 'S') {
        wrote = true;
        summed = true;
        learnBar();
        said.push(summaryPart(text));
      } else if (kind === 'E') {
        // A typed character is shown, not said: the screen reader's own
        // key echo (on by default in Orca, NVDA and JAWS) says it.
        if (text) typed.push({ shown: clean(text) || text, unspoken: true });
        echoed(text);
      } else if (kind === 'X') {
        typed.push({ shown: 'erased ' + clean(text), className: 'status' });
        echoed('erased ' + text);
      } else if (kind === 'K') {
        taken = true;
      } else if (kind === 'D') {
        wrote = true;
        const [y, raw] = [Number(text.slice(0, text.indexOf('\t'))), text.slice(text.indexOf('\t') + 1)];
        const line = clean(raw);
        if (!line) continue;
        const tokens = line.split(' ');
        if (tokens.every(token => /^\d{2,}$/.test(token))) grid.push(tokens.map(Number));
        else if (tokens.some(token => /^[01]$/.test(token)) && tokens.every(token => /^[01Q_]$/.test(token)) && y > 0) marks = true;
        else if (y === 0) {
          const bar = barWords(raw);
          if (bar) barItems = bar;
          prompt = { shown: line };
          next = bar ? { kind: 'bar', text: line } : { kind: 'prompt', text: line };
          if (!bar) lastQuestion = line;
        } else if (!/^[A-Z_]{1,3}$/.test(line)) said.push({ shown: line });   // pin labels aside
      } else if (kind === 'R' && waitedOn.kind !== 'prompt') {
        changed = true;
      } else if (kind === 'R') {
        // A row the key changed at a prompt: its echo, or what it erased.
        const [, now, was] = text.split('\t');
        if (key === 'Backspace' || key === 'Delete' || key === 'Escape' || [...(key || '')].length === 1) {
          const change = rowChange(now, was);
          if (change && !(change.startsWith('erased') && key.length === 1)) {
            // A typed character's echo is the reader's, as above.
            if (change.startsWith('erased')) typed.push({ shown: change, className: 'status' });
            else typed.push({ shown: change, unspoken: [...key].length === 1 });
            echoed(change);
          }
        }
      } else if (kind === 'M') {
        wrote = true;
        const wasGraphics = graphics;
        graphics = text === 'graphics';
        if (wasGraphics && !graphics && key !== null) said.push({ shown: 'Back to the text screen.', className: 'status' });
      }
    }
    if (grid.length) said.push({ shown: gridSentence(grid), className: 'words' });
    if (marks) said.push(...schematicWords());
    if (next === null && wrote && !prompt) {
      // Lines with no prompt after them: the command loop waits, or the
      // last line asks for a key.
      const last = said.length ? said[said.length - 1] : null;
      const lastText = last && !last.nodeType ? last.shown : '';
      next = Question.test(lastText) ? { kind: 'prompt', text: lastText } : { kind: 'bar', text: '' };
      if (next.kind === 'prompt') lastQuestion = lastText;
    }
    // A key a text prompt took without a word: its answer; the command
    // loop waits again.
    if (taken && !graphics && waitedOn.kind === 'prompt') next = { kind: 'bar', text: '' };
    const keySaid = keyStatus(key, waitedOn, { wrote: wrote || (taken && !graphics), changed, typed, boxTitle, newBox });
    // An item chosen in a pop-up menu that only closed it: the command
    // loop waits again.
    if (keySaid && waitedOn.kind === 'menu' && next === null && changed) next = { kind: 'bar', text: '' };
    // A pop-up menu opened: its title and items.
    if (boxTitle !== null && newBox.length && newBox.every(item => /^[A-Z][a-z]+$/.test(item))) {
      boxItems = newBox;
      next = { kind: 'menu', text: boxTitle };
      // The status names the menu and its items: its lines are shown, not
      // said again.
      if (prompt && boxParts.length) boxParts.push(prompt);
      for (const part of boxParts) part.unspoken = true;
    } else if (next && next.kind !== 'menu') boxItems = [];
    const done = filesDone.map(text => ({ shown: text, className: 'status' }));
    filesDone = [];
    if (key !== null && (keySaid || wrote || typed.length || done.length))
      status.textContent = [keySaid].concat(typed, done).filter(Boolean).map(part => part.shown).join('. ');
    addEntry([keySaid].concat(typed, said, done, [prompt]), 'wait');
    if (next) waitedOn = next;
  }

  // What the key did, when the screen does not say it itself and the key
  // did something: the menu item it chose, the menu it opened, the answer
  // it gave without an echo. null when it did nothing, or the echo says it.
  function keyStatus(key, before, happened) {
    if (key === null) return null;
    const menu = happened.boxTitle !== null && happened.newBox.length &&
                 happened.newBox.every(item => /^[A-Z][a-z]+$/.test(item))
      ? happened.boxTitle + ' menu: ' + happened.newBox.join(', ') : null;
    let chosen = null;
    if (before.kind === 'menu' && (happened.wrote || happened.changed) && chosenItem(boxItems, key)) chosen = chosenItem(boxItems, key) + ' chosen';
    else if (before.kind === 'bar' && happened.wrote && chosenItem(barItems, key)) chosen = chosenItem(barItems, key) + ' chosen';
    else if (before.kind === 'prompt' && happened.wrote && !happened.typed.length && [...key].length === 1 && key !== ' ')
      chosen = before.text.replace(/:$/, '') + ': ' + key;
    const text = [chosen, menu].filter(Boolean).join('. ');
    return text ? { shown: text, className: 'status' } : null;
  }

  // Takes one wait's block from the front-end (Module.korvaneMirrorBlock).
  function take(block) { takeBlock(block); }

  // The page passed a key to the program.
  function keyPressed(key) { lastKey = key; }

  // The folder did something the program does not say: told at the next
  // wait, before its prompt, once. Only what the program did after Enter
  // counts (the end of a typed name: Save or Load, not the file list; the
  // page's own Download reads the folder too).
  function fileDone(text) { if (lastKey === 'Enter' && !filesDone.includes(text)) filesDone.push(text); }

  // The program's module: the schematic's words and long runs come from it.
  function attach(m) { module = m; }

  return { take, keyPressed, announce, fileDone, attach };
})();
