// SPDX-License-Identifier: MIT
// The page's side of the web backend (platform/web/web_backend.cpp): the keys,
// the tones, full screen and the screen shown once the game ended; the picture
// is shown by LumboPicture (web/picture.js), the pads read by LumboPad
// (web/gamepad.js).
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
    clicks: 0,    // presses on the picture or the bars around it
    inputs: 0,    // keys, clicks and pad reports queued for the program
    inputsAtWait: 0,  // inputs when the current or last wait began (all taken then)
    textEntry: false,  // the game takes typed characters (the field has the focus)
    get audio() { return audio ? audio.state : 'none'; },
    get level() { return gain ? gain.gain.value : 0; },  // the speaker's gain now
  };

  // Keys wait here until the program next looks for input. Like a PC's
  // buffer this drops new keys when full, never Ctrl+Break.
  const MAX_KEYS = 256;
  const keys = [];
  let wake = null;

  // What the program says the page must agree on (web_page_facts.h): the
  // codes it passes and the keys it judges. Until the program has started
  // (and told them) keys are only queued, and the browser keeps its actions.
  let facts = null;

  function modifierBits(e) {
    const m = facts.modifiers;
    return (e.ctrl ? m.ctrl : 0) | (e.alt ? m.alt : 0) | (e.shift ? m.shift : 0) | (e.meta ? m.meta : 0);
  }

  function keyOf(e) {
    return { key: e.key, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey, meta: e.metaKey };
  }

  function isBreak(k) {
    return facts !== null && facts.breakKeys.includes(k.key) &&
      (modifierBits(k) & facts.breakModifiers) === facts.breakModifiers;
  }

  // The keys whose browser action would get in the game's way.
  function stopsBrowser(k) {
    if (facts === null) return false;
    const typing = modifierBits(k) & ~facts.modifiers.shift;
    const character = [...k.key].length === 1 && facts.typingModifiers.includes(typing);
    return character || isBreak(k) || facts.namedKeys.some((n) => n.stopped && n.key === k.key);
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
    if (e.key === 'ScrollLock' && e.repeat) return;  // one reading a press
    startAudio();
    const k = keyOf(e);
    queueInput(k, isBreak(k));
    if (stopsBrowser(k)) e.preventDefault();
  }

  // A key or a click for the program; `always` even into a full buffer.
  function queueInput(entry, always) {
    if (keys.length < MAX_KEYS || always) {
      keys.push(entry);
      ++status.inputs;
    }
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
  // A sounding tone's gain: none while the player has turned the sound off.
  const level = () => (sound.on ? VOLUME : 0);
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

  // A tone lasts until the program stops it. When a delay begins while one
  // sounds, its end at the delay's deadline goes on the audio clock at once,
  // in case the program stops it there (every beep of the game does): a main
  // thread late to switch it off then cannot stretch the beep. When the
  // program goes on from the delay with the tone still on, that end is
  // withdrawn; if it has been played already (the page woke too late), the
  // tone sounds again a lead later, unless the program stops it first.
  let endAhead = null, againAhead = null;  // { t: audio time, record }
  let sounding = 0;  // the tone the program has on, 0: none

  function running() { return audio && audio.state === 'running'; }

  // Takes back a change still ahead on the audio clock; false once played.
  function withdraw(ahead) {
    if (!ahead || ahead.t <= audio.currentTime) return false;
    gain.gain.cancelScheduledValues(ahead.t);
    const i = status.tones.indexOf(ahead.record);
    if (i >= 0) status.tones.splice(i, 1);
    return true;
  }

  function tone(hz, programMs) {
    if (!running()) return;
    withdraw(againAhead);
    endAhead = againAhead = null;
    sounding = hz;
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
      gain.gain.setValueAtTime(level(), t);
    } else {
      gain.gain.setValueAtTime(0, t);
    }
    recordTone(hz, t);
  }

  function recordTone(hz, t) {
    const record = [hz, t];
    status.tones.push(record);
    if (status.tones.length > 64) status.tones.shift();
    return record;
  }

  function toneMayEnd(programMs) {
    if (!running() || offset === null || sounding === 0) return;
    const t = programMs / 1000 + offset;
    if (t <= audio.currentTime) return;
    gain.gain.setValueAtTime(0, t);
    endAhead = { t, record: recordTone(0, t) };
  }

  function toneGoesOn() {
    if (!running() || endAhead === null) return;
    const withdrawn = withdraw(endAhead);
    endAhead = null;
    if (withdrawn || sounding === 0) return;
    const t = audio.currentTime + LEAD;
    gain.gain.setValueAtTime(level(), t);
    againAhead = { t, record: recordTone(sounding, t) };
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

  // The sound button: on or off, remembered by the browser for the next
  // visit (where storage is refused, for this visit only).
  const sound = (() => {
    const KEY = 'lumbo4.sound';
    const button = document.getElementById('sound');
    const state = { on: true };
    try { state.on = localStorage.getItem(KEY) !== 'off'; } catch (error) {}
    function show() {
      button.setAttribute('aria-pressed', String(state.on));
      button.textContent = state.on ? 'Suono: sì' : 'Suono: no';
      status.sound = state.on;
    }
    button.addEventListener('click', (e) => {
      e.currentTarget.blur();  // so that space and Enter go to the game
      state.on = !state.on;
      try { localStorage.setItem(KEY, state.on ? 'on' : 'off'); } catch (error) {}
      // Silent at once, also for what was scheduled just ahead.
      if (!state.on && gain) {
        gain.gain.cancelScheduledValues(audio.currentTime);
        gain.gain.setValueAtTime(0, audio.currentTime);
      }
      show();
    });
    show();
    return state;
  })();

  return {
    status,
    get facts() { return facts; },
    // Called once the program is loaded, before it starts.
    learnFacts(told) { facts = told; },
    modifierBits,
    openDisplay() { return typeof LumboPicture !== 'undefined'; },
    closeDisplay() { canvas.classList.add('closed'); },
    present(heap, at, changed) {
      LumboPicture.show(heap, at, changed);
      ++status.frames;
    },
    takeKey() { return keys.shift(); },
    // Resolves when a key comes, or after `timeoutMs` (when not -1).
    keyArrived(timeoutMs) {
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => {
        wake = resolve;
        if (timeoutMs >= 0) {
          setTimeout(() => {
            if (wake === resolve) {
              wake = null;
              resolve();
            }
          }, timeoutMs);
        }
      });
    },
    // A pad's report from LumboPad (web/gamepad.js), in turn with the keys.
    // One that only moves the stick replaces such a report still waiting,
    // so a shaking stick never fills the buffer.
    padInput(report) {
      if (status.ended) return;
      const last = keys[keys.length - 1];
      if (last && last.pad && last.index === report.index && last.buttons === report.buttons &&
          last.connected === report.connected) {
        keys[keys.length - 1] = { pad: true, ...report };
        return;
      }
      startAudio();
      queueInput({ pad: true, ...report }, false);
    },
    tone,
    toneMayEnd,
    toneGoesOn,
    textEntry(on) { textEntry.set(on); },
    consoleLine(text) {
      status.console.push(text);
      console.log(text);
    },
    note(event) {
      const notes = facts.notes;
      if (event === notes.look) {
        ++status.looks;
      } else if (event === notes.waiting) {
        ++status.waits;
        status.idle = true;
        status.readsAtWait = status.reads;
        status.inputsAtWait = status.inputs;
      } else if (event === notes.woken) {
        status.idle = false;
      } else if (event === notes.keyRead) {
        ++status.reads;
      }
    },
    ended(code) {
      status.ended = true;
      status.exitCode = code;
      status.idle = false;
      if (gain) {
        gain.gain.cancelScheduledValues(audio.currentTime);
        gain.gain.setValueAtTime(0, audio.currentTime);
      }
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
  onRuntimeInitialized: () => LumboPage.learnFacts(JSON.parse(Module.UTF8ToString(Module._web_page_facts()))),
};
