// SPDX-License-Identifier: MIT
// Korvane's key row for touch screens: Esc, F1 to F10, the digits, the
// cursor and page keys, Backspace and Enter as buttons under the screen,
// and a key that opens the system keyboard for letters (a text field
// whose typing goes to Korvane, never kept in the field). Shown on a
// device without a keyboard, with ?keys or ?embed, or by the "Keys" button.
'use strict';

window.KorvaneTouch = (function () {
  const row = document.getElementById('key-row');
  const toggle = document.getElementById('show-keys');
  const letters = document.getElementById('letter-input');

  // Shows or hides the row; the screen takes the room that is left.
  function show(shown) {
    row.hidden = !shown;
    toggle.setAttribute('aria-pressed', String(shown));
    window.dispatchEvent(new Event('resize'));
  }

  // True on a device whose only pointer is a finger and that has no
  // keyboard to speak of.
  function touchOnly() {
    return window.matchMedia('(pointer: coarse)').matches && !window.matchMedia('(any-pointer: fine)').matches;
  }

  // hooks.pushKey(key) queues a key for the program; hooks.wanted shows the
  // row from the start.
  function open(hooks) {
    for (const button of row.querySelectorAll('button[data-key]')) {
      // The focus stays where it was (a tap on a key must not close the
      // system keyboard nor scroll the page).
      button.addEventListener('pointerdown', event => event.preventDefault());
      button.addEventListener('click', () => hooks.pushKey(button.dataset.key));
    }
    document.getElementById('letters').addEventListener('click', () => letters.focus());
    // What the system keyboard types goes to Korvane, a character at a time.
    letters.addEventListener('input', () => {
      for (const character of letters.value) hooks.pushKey(character);
      letters.value = '';
    });
    letters.addEventListener('keydown', event => {
      if (event.key === 'Enter' || event.key === 'Backspace' || event.key === 'Escape') {
        event.preventDefault();
        hooks.pushKey(event.key);
      }
    });
    toggle.addEventListener('click', () => show(row.hidden));
    show(hooks.wanted || touchOnly());
  }

  return { open };
})();
