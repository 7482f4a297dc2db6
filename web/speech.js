// SPDX-License-Identifier: MIT
// The page's voice (platform/web/web_voice.cpp): the lines the game says go
// into a polite live region, which a screen reader reads out when it is
// free, and a new screen empties it; the canvas is an image whose label
// says what it shows. Nothing of it is seen on the page.
'use strict';

const LumboSpeech = (() => {
  const region = document.getElementById('spoken');
  const canvas = document.getElementById('screen');
  // A long match says many lines on one screen; the oldest go.
  const MAX_LINES = 100;

  return {
    say(text) {
      const line = document.createElement('p');
      line.textContent = text;
      region.appendChild(line);
      while (region.childElementCount > MAX_LINES) region.firstElementChild.remove();
    },
    hush() { region.replaceChildren(); },
    describe(text) { canvas.setAttribute('aria-label', text); },
  };
})();
