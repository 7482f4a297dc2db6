// SPDX-License-Identifier: MIT
// The page's side of the web backend (platform/web/web_backend.cpp): the keys,
// the tones, full screen and the screen shown once the game ended; the picture
// is shown by LumboPicture (web/picture.js).
'use strict';

const LumboPage = (() => {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');

  // What the program does, for anyone watching (the browser test reads it).
  const status = {
    looks: 0,     // times the program looked for input
    waits: 0,     // times it began waiting for a key
    idle: false,  // waiting for a key right now
    reads: 0,     // bytes read_key returned
    readsAtWait: 0,  // reads when the current or last wait began
    frames: 0,    // pictures shown
    ended: false,
    exitCode: null,
    console: [],
    tones: [],    // the last tones scheduled: [hz, audio time in seconds]
    clicks: 0,    // presses on the canvas
    textEntry: false,  // the game takes typed characters (the field has the focus)
    get audio() { return audio ? audio.state : 'none'; },
  };

  // Keys wait here until the program next looks for input. Like a PC's
  // buffer this drops new keys when full, never Ctrl+Break.
  const MAX_KEYS = 256;
  const keys = [];
  let wake = null;

  function isBreak(e) { return e.ctrlKey && (e.key === 'Pause' || e.key === 'Cancel'); }

  // The keys whose browser action would get in the game's way.
  function gameKey(e) {
    const character = [...e.key].length === 1 && !e.metaKey && e.ctrlKey === e.altKey;
    return character || e.key === 'Enter' || e.key === 'ArrowLeft' ||
      e.key === 'ArrowRight' || e.key === 'Home' || isBreak(e);
  }

  function onKeyDown(e) {
    // A key that no on-screen keyboard typed (one shows only for the name's
    // field): the page has a keyboard, so it shows the key hints.
    if (!textEntry.on) document.body.classList.add('keyboard');
    if (status.ended) {
      if (e.key === 'Enter') { e.preventDefault(); restart(); }
      return;
    }
    if (e.key === 'Enter' && e.altKey) {
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    startAudio();
    queueInput({ key: e.key, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey, meta: e.metaKey },
               isBreak(e));
    if (gameKey(e)) e.preventDefault();
  }

  // A key or a click for the program; `always` even into a full buffer.
  function queueInput(entry, always) {
    if (keys.length < MAX_KEYS || always) keys.push(entry);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // Sound: one square-wave oscillator, switched by its gain at times on the
  // audio clock. Program time maps to audio time by a fixed offset, so a
  // tone lasts on the audio clock what it lasts on the program's timeline.
  const VOLUME = 0.08;
  const LEAD = 0.03;  // seconds between scheduling a tone and hearing it
  let audio = null, oscillator = null, gain = null, offset = null;

  // Browsers let sound start only after a gesture: the first key.
  function startAudio() {
    try {
      if (!audio) {
        audio = new AudioContext();
        oscillator = audio.createOscillator();
        oscillator.type = 'square';
        gain = audio.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain);
        gain.connect(audio.destination);
        oscillator.start();
      }
      if (audio.state !== 'running') audio.resume().catch(() => {});
    } catch (error) {
      audio = null;  // no sound; the game goes on silently
    }
  }

  function tone(hz, programMs) {
    if (!audio || audio.state !== 'running') return;
    const now = audio.currentTime;
    let t = offset === null ? -1 : programMs / 1000 + offset;
    // A new anchor when a tone would start in the past or drifted far ahead.
    if (hz > 0 && (t < now + 0.002 || t > now + 4 * LEAD)) {
      offset = now + LEAD - programMs / 1000;
      t = now + LEAD;
    }
    t = Math.max(t, now);
    if (hz > 0) {
      oscillator.frequency.setValueAtTime(hz, t);
      gain.gain.setValueAtTime(VOLUME, t);
    } else {
      gain.gain.setValueAtTime(0, t);
    }
    recordTone(hz, t);
  }

  function recordTone(hz, t) {
    status.tones.push([hz, t]);
    if (status.tones.length > 64) status.tones.shift();
  }

  // A tone's end, known as soon as the delay that times it begins, goes on
  // the audio clock at once: a main thread late to switch it off no longer
  // stretches the tone.
  function toneEnds(programMs) {
    if (!audio || audio.state !== 'running' || offset === null) return;
    const t = programMs / 1000 + offset;
    if (t <= audio.currentTime) return;
    gain.gain.setValueAtTime(0, t);
    recordTone(0, t);
  }

  // Pointer and touch: a press on the picture or the bars around it goes to
  // the program as its point in the frame's device pixels, in turn with the
  // keys; the program decides what it types. No scrolling, zooming or focus
  // change follows. A finger (or a pen) also reaches the keys shown up to
  // TAP_REACH CSS pixels away, so that even a small key is a target 44
  // pixels across; the mouse clicks exactly where it points.
  const TAP_REACH = 22;
  function onPointerDown(e) {
    if (status.ended || !e.isPrimary || e.button !== 0) return;
    e.preventDefault();
    startAudio();
    if (textEntry.on) textEntry.field.focus({ preventScroll: true });
    const at = LumboPicture.framePoint(e.clientX, e.clientY, e.pointerType === 'mouse' ? 0 : TAP_REACH);
    if (!at) return;
    ++status.clicks;
    queueInput({ click: true, ...at }, false);
  }

  // The on-screen keyboard: while the game takes typed characters (the
  // name), an invisible text field holds the focus so a touch screen raises
  // its keyboard. A key that arrives as a keydown is taken there as always
  // (and kept out of the field); what a virtual keyboard only types into the
  // field is taken from it, character by character, once composed.
  const textEntry = (() => {
    const field = document.createElement('input');
    field.id = 'text-entry';
    field.type = 'text';
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('enterkeyhint', 'done');
    field.setAttribute('aria-label', 'Nome');
    field.tabIndex = -1;
    document.getElementById('frame').appendChild(field);
    const state = { on: false, field };
    function flush() {
      for (const ch of field.value) {
        queueInput({ key: ch, ctrl: false, alt: false, shift: false, meta: false }, false);
      }
      field.value = '';
    }
    field.addEventListener('input', (e) => { if (!e.isComposing) flush(); });
    field.addEventListener('compositionend', flush);
    state.set = (on) => {
      state.on = on;
      status.textEntry = on;
      field.value = '';
      if (on) field.focus({ preventScroll: true });
      else field.blur();
    };
    return state;
  })();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  function restart() { location.reload(); }

  document.addEventListener('keydown', onKeyDown);
  document.getElementById('frame').addEventListener('pointerdown', onPointerDown);
  document.getElementById('full').addEventListener('click', (e) => {
    e.currentTarget.blur();  // so that space and Enter go to the game
    toggleFullScreen();
  });
  document.getElementById('again').addEventListener('click', restart);

  return {
    status,
    openDisplay() { return typeof LumboPicture !== 'undefined'; },
    closeDisplay() { canvas.classList.add('closed'); },
    present(heap, at, top, bottom) {
      LumboPicture.show(heap, at, top, bottom);
      ++status.frames;
    },
    takeKey() { return keys.shift(); },
    keyArrived() {
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => { wake = resolve; });
    },
    tone,
    toneEnds,
    textEntry(on) { textEntry.set(on); },
    consoleLine(text) {
      status.console.push(text);
      console.log(text);
    },
    note(event) {
      if (event === 0) {
        ++status.looks;
      } else if (event === 1) {
        ++status.waits;
        status.idle = true;
        status.readsAtWait = status.reads;
      } else if (event === 2) {
        status.idle = false;
      } else {
        ++status.reads;
      }
    },
    ended(code) {
      status.ended = true;
      status.exitCode = code;
      status.idle = false;
      if (gain) gain.gain.setValueAtTime(0, audio.currentTime);
      document.getElementById('ended-console').textContent = status.console.join('\n');
      document.getElementById('ended').hidden = false;
      document.getElementById('again').focus();
    },
  };
})();

// Offline play: the service worker keeps the shipped files once the page
// has loaded. Without one (a file: page, an old browser) the page just plays.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  });
}

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
