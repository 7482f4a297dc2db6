// SPDX-License-Identifier: MIT
// The pads on the page: the Gamepad API has no events for buttons, so while
// a pad is connected the page polls it and reports each pad whose state
// changed to the program (LumboPage.padInput), which alone decides what the
// buttons press (platform/web/web_pads.h): the focus, the repeats and the
// stick's dead zone are the window's.
'use strict';

const LumboPad = (() => {
  const POLL_MS = 16;
  const BUTTONS = 17;  // the standard mapping's buttons, as bits
  const status = { reports: 0, polls: 0 };
  const last = new Map();  // index -> the state last reported, as a string
  let timer = null;

  const axis = (value) => Math.max(-32768, Math.min(32767, Math.round((value || 0) * 32767)));

  function stateOf(pad) {
    let buttons = 0;
    for (let k = 0; k < Math.min(BUTTONS, pad.buttons.length); ++k) {
      if (pad.buttons[k] && pad.buttons[k].pressed) buttons |= 1 << k;
    }
    return {
      index: pad.index, connected: true, standard: pad.mapping === 'standard', buttons,
      x: axis(pad.axes[0]), y: axis(pad.axes[1]),
    };
  }

  function report(state) {
    const key = JSON.stringify(state);
    if (last.get(state.index) === key) return;
    if (state.connected) last.set(state.index, key);
    else last.delete(state.index);
    ++status.reports;
    LumboPage.padInput(state);
  }

  function poll() {
    ++status.polls;
    const pads = navigator.getGamepads ? [...navigator.getGamepads()] : [];
    const seen = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      report(stateOf(pad));
    }
    for (const index of [...last.keys()]) {
      if (!seen.has(index)) report({ index, connected: false, standard: false, buttons: 0, x: 0, y: 0 });
    }
    // Polling stops with the last pad gone; the next one says it came.
    if (seen.size === 0 && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  }

  function start() {
    if (timer === null) timer = setInterval(poll, POLL_MS);
    poll();
  }

  window.addEventListener('gamepadconnected', start);
  window.addEventListener('gamepaddisconnected', poll);

  return { status, poll };
})();
