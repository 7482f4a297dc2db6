// SPDX-License-Identifier: MIT
// How the page shows the 640 x 480 picture at any size, in device pixels:
// above 1 x the largest whole multiple with sharp pixels, then a smooth fit
// of the rest; below 1 x shrunk smoothly, so that no 1-pixel line is lost.
// The sizes come from the program (plan_picture_scale in
// platform/picture_scale.h, exported as web_picture_scale), so the window
// and the page fit the picture by one rule. The page draws the whole
// multiple on a canvas of that size and the browser, compositing the page,
// fits the rest, where its filter keeps the lines even; elsewhere the page
// draws the fitted picture itself. Either way only the rectangle that
// changed, at most once a frame.
'use strict';

const LumboPicture = (() => {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  // The game's picture where the program keeps it for the page, in its
  // memory (an ImageData), and the part of it not yet drawn: columns
  // left…right - 1 of rows top…bottom - 1, or null.
  let picture = null;
  let changed = null;
  const WHOLE = { left: 0, top: 0, right: WIDTH, bottom: HEIGHT };
  let frameAsked = false, shownAt = null;
  // How the picture is shown: its size in device pixels (at x, y 0: the
  // canvas is the picture), the whole multiple, how it is fitted (`fit`)
  // and the plan of the frame it is fitted in (`area`).
  let plan = null;
  // The last pictures drawn, for the browser test: when the program showed
  // each (the first change of it), when the page drew it, how long that
  // took and when the browser had rendered the frame it is in (what the
  // frame cost the main thread), in milliseconds of performance.now().
  const draws = [];
  // A message posted while a frame is being made arrives once the browser
  // has rendered it.
  const rendered = new MessageChannel();
  rendered.port1.onmessage = () => {
    const last = draws[draws.length - 1];
    if (last && last.rendered === null) last.rendered = performance.now();
  };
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
  // the first picture pixel it covers (firsts), how many it covers (counts)
  // and how much of each (weights, `taps` a pixel).
  function areaWeights(from, size) {
    const step = from / size, taps = Math.ceil(step) + 1;
    const firsts = new Int32Array(size), counts = new Uint8Array(size), weights = new Float32Array(size * taps);
    for (let j = 0; j < size; ++j) {
      const a = j * step, b = Math.min(from, (j + 1) * step);
      let first = -1, n = 0;
      for (let i = Math.floor(a); i < Math.min(from, Math.ceil(b)); ++i) {
        const f = (Math.min(b, i + 1) - Math.max(a, i)) / step;
        if (f <= 0) continue;
        if (first < 0) first = i;
        weights[j * taps + n++] = f;
      }
      firsts[j] = first;
      counts[j] = n;
    }
    return { firsts, counts, weights, taps };
  }

  // The average of `count` packed RGBA pixels of `from`, at `first` and on
  // by `stride`, weighted by `weights` from `at`: where they are all one
  // colour (most of the picture), that colour.
  function average(from, first, stride, weights, at, count) {
    const colour = from[first];
    let k = 1;
    for (let i = first + stride; k < count && from[i] === colour; ++k, i += stride);
    if (k === count) return colour;
    let r = 0, g = 0, b = 0;
    for (let k = 0, i = first; k < count; ++k, i += stride) {
      const f = weights[at + k], c = from[i];
      r += f * (c & 255);
      g += f * (c >>> 8 & 255);
      b += f * (c >>> 16 & 255);
    }
    return (0xff000000 | Math.round(b) << 16 | Math.round(g) << 8 | Math.round(r)) >>> 0;
  }

  // The output pixels (first…last - 1) that picture pixels from…to - 1
  // reach along a line, by `weights`.
  function reached(weights, size, from, to) {
    let first = 0;
    while (first < size && weights.firsts[first] + weights.counts[first] <= from) ++first;
    let last = first;
    while (last < size && weights.firsts[last] < to) ++last;
    return [first, last];
  }

  // The area average, for the output pixels the picture's changed part `c`
  // reaches: a 1-pixel line stays whole (lighter below 1 x, blended at most
  // a pixel each side above), the same ink everywhere. Across first, into
  // each picture row's own line of output pixels, kept from picture to
  // picture, then down those lines; a row as the one above it (most blank
  // rows) takes its line as it is.
  let averaged = null;
  function averageArea(p, c) {
    const w = p.width, h = p.height;
    if (!averaged || averaged.image.width !== w || averaged.image.height !== h) {
      const image = new ImageData(w, h);
      averaged = {
        image, out: new Uint32Array(image.data.buffer), lines: new Uint32Array(w * HEIGHT),
        asAbove: new Uint8Array(HEIGHT + 1), across: areaWeights(WIDTH, w), down: areaWeights(HEIGHT, h),
      };
      c = WHOLE;
    }
    const { image, out, lines, asAbove, across, down } = averaged;
    const pixels = new Uint32Array(picture.data.buffer, picture.data.byteOffset, WIDTH * HEIGHT);
    const sameAsAbove = (y) => {
      if (y === 0 || y === HEIGHT) return false;
      for (let i = y * WIDTH, end = i + WIDTH; i < end; ++i) if (pixels[i] !== pixels[i - WIDTH]) return false;
      return true;
    };
    const [x0, x1] = reached(across, w, c.left, c.right);
    for (let y = c.top; y < c.bottom; ++y) {
      asAbove[y] = sameAsAbove(y) ? 1 : 0;
      if (asAbove[y]) {
        lines.copyWithin(y * w + x0, (y - 1) * w + x0, (y - 1) * w + x1);
        continue;
      }
      for (let x = x0, o = y * w + x0; x < x1; ++x, ++o) {
        lines[o] = average(pixels, y * WIDTH + across.firsts[x], 1, across.weights, x * across.taps, across.counts[x]);
      }
    }
    asAbove[c.bottom] = sameAsAbove(c.bottom) ? 1 : 0;
    const [y0, y1] = reached(down, h, c.top, c.bottom);
    for (let y = y0; y < y1; ++y) {
      const first = down.firsts[y], count = down.counts[y];
      let k = 1;
      while (k < count && asAbove[first + k]) ++k;
      if (k === count) {
        out.set(lines.subarray(first * w + x0, first * w + x1), y * w + x0);
        continue;
      }
      for (let x = x0, o = y * w + x0; x < x1; ++x, ++o) {
        out[o] = average(lines, first * w + x, w, down.weights, y * down.taps, count);
      }
    }
    if (x0 < x1 && y0 < y1) context.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }

  // The whole multiple's sharp pixels are drawn from here.
  const source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  const sourceContext = source.getContext('2d', { alpha: false });

  // The browser's smooth fit (bilinear) keeps the 1-pixel lines of a
  // whole multiple as wide as each other, within 12 %, only where what is
  // left to fit is little more than nothing or than a doubling.
  const BROWSER_FIT = (rest) => rest <= 1.15 || rest >= 1.7;

  // How the picture planned as `p` is drawn: by the browser, from the whole
  // multiple ('browser': exact, or a remainder it fits evenly), or by the
  // page, each output pixel the average of the picture pixels it covers
  // ('area': below 1 x, where the browser's smoothing samples and can skip
  // a line, and where its fit would not be even).
  function fitOf(p) {
    if (p.exact || (p.width >= WIDTH && BROWSER_FIT(p.width / (p.whole * WIDTH)))) return 'browser';
    return 'area';
  }

  // The picture's changed part `c` is drawn again, and only the canvas
  // pixels it makes.
  function drawChanged(p, c) {
    if (p.fit === 'area') return averageArea(p, c);
    const width = c.right - c.left, height = c.bottom - c.top;
    if (p.whole === 1) return context.putImageData(picture, 0, 0, c.left, c.top, width, height);
    sourceContext.putImageData(picture, 0, 0, c.left, c.top, width, height);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, c.left, c.top, width, height,
      c.left * p.whole, c.top * p.whole, width * p.whole, height * p.whole);
  }

  // The frame's size in device pixels, which the picture is fitted into,
  // and whether the canvas has been placed for it.
  let area = null, placed = false;
  const frameBox = document.getElementById('frame');

  // The focus frame, where the program puts it for the frame
  // (web_focus_frame): over the picture, never in it, an element of its own
  // above the canvas, placed from where the canvas is.
  const focusBox = document.createElement('div');
  focusBox.id = 'focus';
  focusBox.hidden = true;
  frameBox.appendChild(focusBox);
  function placeFocus() {
    focusBox.hidden = !focused || !placed;
    if (focusBox.hidden) return;
    const a = plan.area, ratio = window.devicePixelRatio || 1;
    const field = (i) => Module._web_focus_frame(a.outWidth, a.outHeight, ...focused, i);
    const [x, y, w, h, bar] = [0, 1, 2, 3, 4].map(field);
    const left = canvas.offsetLeft * ratio + x - a.x, top = canvas.offsetTop * ratio + y - a.y;
    Object.assign(focusBox.style, {
      left: `${left / ratio}px`, top: `${top / ratio}px`, width: `${w / ratio}px`, height: `${h / ratio}px`,
      borderWidth: `${bar / ratio}px`, borderColor: '#' + field(5).toString(16).padStart(6, '0'),
    });
  }

  // The canvas covers the picture alone (the bars around it are the
  // frame's), holding it at the whole multiple for the browser to fit, or
  // at its size, averaged by the page.
  function place() {
    const a = planFor(area.width, area.height);
    a.fit = fitOf(a);
    const ratio = window.devicePixelRatio || 1;
    // Whole CSS pixels: the browser puts a layer at a fraction of one
    // elsewhere than it reports.
    canvas.style.left = `${Math.round(a.x / ratio)}px`;
    canvas.style.top = `${Math.round(a.y / ratio)}px`;
    canvas.style.width = `${a.width / ratio}px`;
    canvas.style.height = `${a.height / ratio}px`;
    canvas.style.imageRendering = a.exact ? 'pixelated' : 'auto';
    const byPage = a.fit === 'area';
    const width = byPage ? a.width : a.whole * WIDTH, height = byPage ? a.height : a.whole * HEIGHT;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    plan = { ...a, x: 0, y: 0, outWidth: a.width, outHeight: a.height, area: a };
    placed = true;
    placeFocus();
  }

  // The rectangle changed since the last picture is drawn, or all of it on
  // a canvas placed anew.
  function draw() {
    if (!picture || !area) return;
    const started = performance.now();
    let c = changed;
    if (!placed) {
      place();
      c = WHOLE;
    }
    changed = null;
    drawChanged(plan, c);
    const ended = performance.now();
    draws.push({ shown: shownAt ?? started, drawn: started, ms: ended - started, rendered: null });
    if (draws.length > 512) draws.shift();
    shownAt = null;
    rendered.port2.postMessage(null);
  }

  function frame() {
    frameAsked = false;
    if (changed) draw();
  }

  function resize(width, height) {
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (area && area.width === width && area.height === height) return;
    area = { width, height };
    placed = false;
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
    observer.observe(frameBox, { box: 'device-pixel-content-box' });
  } catch (error) {
    observer.observe(frameBox);
  }

  return {
    // The game's picture as the page last had it (RGBA) and the last
    // draws, for the browser test.
    pixels: () => picture?.data.slice() ?? new Uint8ClampedArray(4 * WIDTH * HEIGHT),
    draws,
    get plan() { return plan; },
    // Drawn for the frame as it is now, with no change waiting.
    get settled() { return placed && !changed && !frameAsked; },
    // A point of the page (CSS pixels from the viewport's corner) as the
    // program takes a press: in the device pixels of the frame the program
    // planned the picture in, with the frame's size, measured from the
    // canvas, which is the picture wherever the browser put it; and `reach`
    // CSS pixels in picture pixels. Null before the picture is placed.
    framePoint(clientX, clientY, reach) {
      if (!placed) return null;
      const r = canvas.getBoundingClientRect(), a = plan.area;
      if (r.width <= 0 || r.height <= 0) return null;
      return {
        x: a.x + Math.floor((clientX - r.left) * a.width / r.width),
        y: a.y + Math.floor((clientY - r.top) * a.height / r.height),
        width: a.outWidth, height: a.outHeight, reach: Math.round(reach * WIDTH / r.width),
      };
    },
    get focused() { return focused; },
    // Frames the box [left, top, right, bottom] of the picture, or none.
    focus(box) {
      focused = box;
      placeFocus();
    },
    // Part `c` ({ left, top, right, bottom }) of the program's RGBA
    // picture at `at` in `heap` changed; it is drawn at the next frame,
    // from there.
    show(heap, at, c) {
      if (picture?.data.buffer !== heap.buffer || picture.data.byteOffset !== at) {
        picture = new ImageData(new Uint8ClampedArray(heap.buffer, at, 4 * WIDTH * HEIGHT), WIDTH, HEIGHT);
      }
      changed = changed ? {
        left: Math.min(changed.left, c.left), top: Math.min(changed.top, c.top),
        right: Math.max(changed.right, c.right), bottom: Math.max(changed.bottom, c.bottom),
      } : c;
      shownAt ??= performance.now();
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(frame);
      }
    },
  };
})();
