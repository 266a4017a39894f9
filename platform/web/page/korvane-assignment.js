// SPDX-License-Identifier: MIT
// Korvane's assignments in the page: the tests of a teacher's link (or of
// an uploaded .kvt file), the assignment's title, and Check, which runs
// the check of `korvane check` (compiled into the program) on the circuit
// the program holds and shows its text report beside the screen and in
// the screen text's live log. Download hands the circuit in under the
// assignment's file name. korvane-page.js calls open() once the program
// runs, and refuse() for a link refused before it started.
'use strict';

window.KorvaneAssignment = (function () {
  const TestsFolder = '/link';        // in memory only, as the link's files
  const CheckKey = { key: 'Enter', label: 'Ctrl+Enter' };
  let module = null, hooks = null;
  let current = null;                 // { title, handIn } once tests are read

  const element = id => document.getElementById(id);

  // Says text in the status line and the live log.
  function tell(text) {
    hooks.say(text);
    if (KorvaneMirror.announce) KorvaneMirror.announce(text);
  }

  // Shows why a link is refused over the screen until the next key or
  // click, and says it; the program goes on with nothing of the link.
  function refuse(text, say) {
    const box = element('screen-error');
    box.textContent = text + ' Press a key to go on.';
    box.hidden = false;
    say(text);
    if (KorvaneMirror.announce) KorvaneMirror.announce(text);
    const hide = () => {
      box.hidden = true;
      document.removeEventListener('keydown', hide, true);
      box.removeEventListener('mousedown', hide);
    };
    document.addEventListener('keydown', hide, true);
    box.addEventListener('mousedown', hide);
  }

  // Makes the tests read by the program the assignment's, under title.
  function take(title) {
    const handIn = KorvaneLink.callProgram(module, 'KorvaneHandInName', title, true);
    current = { title, handIn };
    element('assignment-title').textContent = title || 'Assignment';
    element('hand-in').textContent = 'Download ' + handIn;
    element('hand-in').setAttribute('aria-label', 'Download ' + handIn + ': the circuit Korvane holds, to hand in');
    element('check-report').textContent = '';
    element('assignment').hidden = false;
    hooks.page.assignment = { title, handIn, report: '' };
  }

  // Check: the report of the circuit in memory, beside the screen and,
  // line by line, in the live log.
  function check() {
    if (!current) return;
    if (hooks.page.state !== 'running') return tell('Korvane is not running: nothing to check.');
    const report = KorvaneLink.callProgram(module, 'KorvaneCheck', current.handIn, true);
    if (!report) return tell('Korvane cannot check now: finish what you are typing, then Check again.');
    element('check-report').textContent = report;
    hooks.page.assignment.report = report;
    hooks.say('Checked: ' + report.trimEnd().split('\n').pop() + '.');
    if (KorvaneMirror.announce) KorvaneMirror.announce(report.trimEnd());   // one entry, a line for each line
  }

  // Download: the circuit the program holds, as Save writes it, under the
  // assignment's file name.
  function handIn() {
    const bytes = current && KorvaneLink.currentCircuit(module);
    if (!bytes) return tell('No circuit to hand in yet: build one (New) or load one first.');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = current.handIn;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    hooks.afterControl();
  }

  // Upload of a .kvt file: its tests, read as `korvane check` reads them,
  // become the assignment's (titled by the file's name) unless a link's
  // title stands; refused, the tests held before stay.
  async function upload(event) {
    const input = event.target;
    const file = input.files && input.files[0];
    input.value = '';
    if (!module || !file) return;
    const name = file.name.replace(/[^A-Za-z0-9._-]+/g, '-');
    module.FS.mkdirTree(TestsFolder);
    module.FS.writeFile(TestsFolder + '/' + name, new Uint8Array(await file.arrayBuffer()));
    const why = KorvaneLink.callProgram(module, 'KorvaneReadTests', TestsFolder + '/' + name, true);
    module.FS.unlink(TestsFolder + '/' + name);
    if (why) return tell('These tests cannot be read: ' + why);
    const fromLink = Boolean(current && current.fromLink);
    take(fromLink ? current.title : file.name.replace(/\.kvt$/i, ''));
    current.fromLink = fromLink;
    tell('Tests of ' + file.name + ' loaded: Check (' + CheckKey.label + ') runs them on the circuit.');
    hooks.afterControl();
  }

  // The key of Check, wherever the focus is on the page.
  function onKeyDown(event) {
    if (!current || event.key !== CheckKey.key || !(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
    event.preventDefault();
    event.stopPropagation();
    check();
  }

  // Wires the controls up (m is the running program's module); when the
  // link's tests were read, they are the assignment's under its title.
  // hooks: page, say, afterControl.
  function open(m, given, link) {
    module = m;
    hooks = given;
    element('check').addEventListener('click', check);
    element('hand-in').addEventListener('click', handIn);
    element('upload-tests').addEventListener('change', upload);
    document.addEventListener('keydown', onKeyDown, true);
    if (link.testsRead) {
      take(link.title);
      current.fromLink = true;
      tell('Assignment' + (link.title ? ' "' + link.title + '"' : '') + ' loaded: Check (' + CheckKey.label + ') runs its tests on the circuit.');
    }
  }

  return { open, refuse };
})();
