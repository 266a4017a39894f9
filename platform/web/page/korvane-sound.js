// SPDX-License-Identifier: MIT
// Korvane's speaker in the page: a square wave through Web Audio, started
// at the first key press (browsers allow sound only after a gesture), and
// suspended after some seconds of silence, so that a quiet page keeps no
// audio thread busy.
// The web front-end calls tone(hz) for each change of the speaker;
// korvane-page.js calls start() at each key press.
'use strict';

window.KorvaneSound = (function () {
  let audio = null;
  let volume = null;
  let oscillator = null;
  let wantedHz = 0;
  let silenceTimer = null;
  const Volume = 0.08;
  const SuspendAfterSilence_ms = 3000;

  // Suspends the audio context once the speaker has been silent for a
  // while; a tone resumes it (the page's first key press allowed sound).
  function suspendWhenSilent() {
    clearTimeout(silenceTimer);
    silenceTimer = setTimeout(() => {
      silenceTimer = null;
      if (audio && !oscillator && audio.state === 'running') audio.suspend();
    }, SuspendAfterSilence_ms);
  }

  // Makes the audio context at the first key press, when the browser
  // allows sound, and plays the tone the program may have asked for
  // already. Each key press resumes the context too (a gesture, which
  // some browsers want for it); silence suspends it again.
  function start() {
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

  // The speaker: a square wave of hz, or silence for 0; it sounds until
  // the next call.
  function tone(hz) {
    wantedHz = hz;
    if (!audio) return;
    if (hz === 0) {
      if (oscillator) {
        oscillator.stop();
        oscillator.disconnect();
      }
      oscillator = null;
      suspendWhenSilent();
      return;
    }
    clearTimeout(silenceTimer);
    if (audio.state === 'suspended') audio.resume();
    if (!oscillator) {
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(volume);
      oscillator.start();
    }
    oscillator.frequency.value = hz;
  }

  return { start, tone };
})();
