// SPDX-License-Identifier: MIT
// How the page shows the 640 x 480 picture at any size, in device pixels:
// above 1 x the largest whole multiple with sharp pixels, then a smooth fit
// of the rest; below 1 x shrunk smoothly, so that no 1-pixel line is lost.
// The sizes come from the program (plan_picture_scale in
// platform/picture_scale.h, exported as web_picture_scale), so the window
// and the page fit the picture by one rule.
'use strict';

const LumboPicture = (() => {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  // The game's picture as it is, and its whole-multiple enlargement.
  const source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  const sourceContext = source.getContext('2d', { alpha: false });
  const image = new ImageData(WIDTH, HEIGHT);
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d', { alpha: false });
  let drawn = false;
  // Where the picture was last drawn, in the canvas's device pixels.
  let plan = null;
  // The box the pad's focus is on ([left, top, right, bottom] in the
  // picture), framed over the drawn picture; null: none.
  let focused = null;

  function planFor(width, height) {
    const field = (i) => Module._web_picture_scale(width, height, i);
    return {
      outWidth: width, outHeight: height,
      whole: field(0), x: field(1), y: field(2), width: field(3), height: field(4),
      exact: field(5) === 1,
    };
  }

  // For each output pixel along a line of `size` of `from` picture pixels:
  // the first picture pixel it covers (firsts) and how much of each of the
  // next `taps` it covers (weights, `taps` a pixel, zero past its end).
  function areaWeights(from, size) {
    const step = from / size, taps = Math.ceil(step) + 1;
    const firsts = new Int32Array(size), weights = new Float32Array(size * taps);
    for (let j = 0; j < size; ++j) {
      const a = j * step, b = Math.min(from, (j + 1) * step);
      const first = Math.min(Math.floor(a), from - taps);
      firsts[j] = first;
      for (let k = 0; k < taps; ++k) {
        const i = first + k;
        weights[j * taps + k] = Math.max(0, Math.min(b, i + 1) - Math.max(a, i)) / step;
      }
    }
    return { firsts, weights, taps };
  }

  // Below 1 x: every output pixel the average of the picture pixels it
  // covers, so a 1-pixel line stays whole, lighter, the same ink everywhere.
  // (The browser's own smoothing samples and can skip a line.)
  let shrunk = null;
  function shrink(p) {
    const w = p.width, h = p.height;
    if (!shrunk || shrunk.image.width !== w || shrunk.image.height !== h) {
      shrunk = {
        image: new ImageData(w, h), across: areaWeights(WIDTH, w), down: areaWeights(HEIGHT, h),
        rows: new Float32Array(3 * w * HEIGHT),
      };
    }
    const { image: out, across, down, rows } = shrunk;
    const from = image.data, to = out.data;
    // Across each picture row, then down each column of those.
    for (let y = 0, o = 0; y < HEIGHT; ++y) {
      for (let x = 0; x < w; ++x, o += 3) {
        let r = 0, g = 0, b = 0;
        for (let k = 0, i = 4 * (y * WIDTH + across.firsts[x]), t = x * across.taps; k < across.taps; ++k, i += 4) {
          const f = across.weights[t + k];
          r += f * from[i];
          g += f * from[i + 1];
          b += f * from[i + 2];
        }
        rows[o] = r;
        rows[o + 1] = g;
        rows[o + 2] = b;
      }
    }
    for (let y = 0, o = 0; y < h; ++y) {
      const first = 3 * w * down.firsts[y], t = y * down.taps;
      for (let x = 0; x < w; ++x, o += 4) {
        let r = 0, g = 0, b = 0;
        for (let k = 0, i = first + 3 * x; k < down.taps; ++k, i += 3 * w) {
          const f = down.weights[t + k];
          r += f * rows[i];
          g += f * rows[i + 1];
          b += f * rows[i + 2];
        }
        to[o] = r + 0.5;
        to[o + 1] = g + 0.5;
        to[o + 2] = b + 0.5;
        to[o + 3] = 255;
      }
    }
    context.putImageData(out, p.x, p.y);
  }

  // The focus frame, where the program puts it for this canvas
  // (web_focus_frame): over the picture, never in it.
  function drawFocus() {
    if (!focused) return;
    const field = (i) => Module._web_focus_frame(canvas.width, canvas.height, ...focused, i);
    const [x, y, w, h, bar] = [0, 1, 2, 3, 4].map(field);
    context.fillStyle = '#' + field(5).toString(16).padStart(6, '0');
    context.fillRect(x, y, w, bar);
    context.fillRect(x, y + h - bar, w, bar);
    context.fillRect(x, y, bar, h);
    context.fillRect(x + w - bar, y, bar, h);
  }

  function draw() {
    drawPicture();
    if (drawn) drawFocus();
  }

  function drawPicture() {
    if (!drawn) return;
    const p = planFor(canvas.width, canvas.height);
    const exact = p.exact;
    context.clearRect(0, 0, canvas.width, canvas.height);
    plan = p;
    if (p.width < WIDTH) return shrink(p);
    let from = source;
    if (!exact && p.whole > 1) {
      // Sharp square pixels first, so every picture pixel covers the same
      // width; the smooth fit below then blends at most one pixel each side.
      if (enlarged.width !== p.whole * WIDTH) {
        enlarged.width = p.whole * WIDTH;
        enlarged.height = p.whole * HEIGHT;
      }
      enlargedContext.imageSmoothingEnabled = false;
      enlargedContext.drawImage(source, 0, 0, enlarged.width, enlarged.height);
      from = enlarged;
    }
    context.imageSmoothingEnabled = !exact;
    context.imageSmoothingQuality = 'high';
    context.drawImage(from, p.x, p.y, p.width, p.height);
  }

  // The backing store follows the canvas's size in device pixels, so the
  // browser shows it without scaling it again.
  function resize(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    draw();
  }

  // The browser's own device-pixel size where it has one and it agrees with
  // the ratio (an emulated ratio, as in DevTools, leaves it at the real one);
  // otherwise the nearest device pixel.
  const observer = new ResizeObserver(([entry]) => {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(entry.contentRect.width * ratio);
    const height = Math.round(entry.contentRect.height * ratio);
    const device = entry.devicePixelContentBoxSize?.[0];
    if (device && Math.abs(device.inlineSize - width) <= 1 && Math.abs(device.blockSize - height) <= 1) {
      resize(device.inlineSize, device.blockSize);
    } else {
      resize(width, height);
    }
  });
  try {
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  } catch (error) {
    observer.observe(canvas);
  }

  return {
    source,
    get plan() { return plan; },
    // Shows the program's RGBA picture at `at` in `heap`.
    show(heap, at) {
      image.data.set(heap.subarray(at, at + 4 * WIDTH * HEIGHT));
      sourceContext.putImageData(image, 0, 0);
      drawn = true;
      draw();
    },
    get focused() { return focused; },
    // Frames the box [left, top, right, bottom] of the picture, or none.
    focus(box) {
      focused = box;
      draw();
    },
  };
})();
