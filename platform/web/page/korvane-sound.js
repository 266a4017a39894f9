// Korvane's speaker in the page: a square wave through Web Audio, started
// at the first key press (browsers allow sound only after a gesture).
// The web front-end calls tone(hz) for each change of the speaker;
// korvane-page.js calls start() at each key press.
'use strict';

window.KorvaneSound = (function () {
  let audio = null;
  let volume = null;
  let oscillator = null;
  let wantedHz = 0;
  const Volume = 0.08;

  // Makes the audio context at the first key press, when the browser
  // allows sound, and plays the tone the program may have asked for already.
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

  return { start, tone };
})();
