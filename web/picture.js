// SPDX-License-Identifier: MIT
// How the page shows the 640 x 480 picture at any size, in device pixels:
// above 1 x the largest whole multiple with sharp pixels, then a smooth fit
// of the rest; below 1 x shrunk smoothly, so that no 1-pixel line is lost.
// The sizes come from the program (plan_picture_scale in
// platform/picture_scale.h, exported as web_picture_scale), so the window
// and the page fit the picture by one rule. The graphics card does the fit
// where the browser lets it (web/picture_gl.js); otherwise the page does.
// A new picture is drawn once, at the next frame, however often it changed
// in between.
'use strict';

const LumboPicture = (() => {
  const WIDTH = 640, HEIGHT = 480;
  const canvas = document.getElementById('screen');
  // The game's picture as the page has it, and the rows of it not yet drawn.
  const image = new ImageData(WIDTH, HEIGHT);
  let changedTop = HEIGHT, changedBottom = 0;
  let drawn = false, frameAsked = false, shownAt = null;
  // Where the picture was last drawn, in the canvas's device pixels.
  let plan = null;
  // The last pictures drawn, for the browser test: when the program showed
  // each (the first change of it), when it was drawn and how long that
  // took, in milliseconds of performance.now().
  const draws = [];

  function planFor(width, height) {
    const field = (i) => Module._web_picture_scale(width, height, i);
    return {
      outWidth: width, outHeight: height,
      whole: field(0), x: field(1), y: field(2), width: field(3), height: field(4),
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

  // The page's own fit, on a 2D canvas, where the graphics card cannot.
  function canvasFit() {
    const context = canvas.getContext('2d');
    // The game's picture as it is, and its whole-multiple enlargement.
    const source = document.createElement('canvas');
    source.width = WIDTH;
    source.height = HEIGHT;
    const sourceContext = source.getContext('2d', { alpha: false });
    const enlarged = document.createElement('canvas');
    const enlargedContext = enlarged.getContext('2d', { alpha: false });

    // Below 1 x: every output pixel the average of the picture pixels it
    // covers, so a 1-pixel line stays whole, lighter, the same ink everywhere.
    // (The browser's own smoothing samples and can skip a line.) Only the
    // output rows that picture rows top…bottom - 1 reach are made again.
    let shrunk = null;
    function shrink(p, top, bottom) {
      const w = p.width, h = p.height;
      if (!shrunk || shrunk.image.width !== w || shrunk.image.height !== h) {
        shrunk = {
          image: new ImageData(w, h), across: areaWeights(WIDTH, w), down: areaWeights(HEIGHT, h),
          rows: new Float32Array(3 * w * HEIGHT),
        };
        top = 0;
        bottom = HEIGHT;
      }
      const { image: out, across, down, rows } = shrunk;
      const from = image.data, to = out.data;
      let y0 = 0;
      while (y0 < h && down.firsts[y0] + down.taps <= top) ++y0;
      let y1 = y0;
      while (y1 < h && down.firsts[y1] < bottom) ++y1;
      if (y0 >= y1) return;
      // Across each picture row those output rows read, then down each
      // column of those.
      const rowsTop = down.firsts[y0], rowsBottom = Math.min(HEIGHT, down.firsts[y1 - 1] + down.taps);
      for (let y = rowsTop, o = 3 * w * rowsTop; y < rowsBottom; ++y) {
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
      for (let y = y0, o = 4 * w * y0; y < y1; ++y) {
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
      context.putImageData(out, p.x, p.y, 0, y0, w, y1 - y0);
    }

    return {
      name: 'canvas',
      update(picture, top, bottom) {
        sourceContext.putImageData(picture, 0, 0, 0, top, WIDTH, bottom - top);
      },
      // Picture rows top…bottom - 1 changed: only the canvas rows they
      // reach are drawn again.
      draw(p, top, bottom) {
        if (p.width < WIDTH) return shrink(p, top, bottom);
        const exact = p.width === p.whole * WIDTH && p.height === p.whole * HEIGHT;
        let from = source;
        if (!exact && p.whole > 1) {
          // Sharp square pixels first, so every picture pixel covers the same
          // width; the smooth fit below then blends at most one pixel each side.
          if (enlarged.width !== p.whole * WIDTH) {
            enlarged.width = p.whole * WIDTH;
            enlarged.height = p.whole * HEIGHT;
            top = 0;
            bottom = HEIGHT;
          }
          enlargedContext.imageSmoothingEnabled = false;
          enlargedContext.drawImage(source, 0, top, WIDTH, bottom - top,
            0, top * p.whole, enlarged.width, (bottom - top) * p.whole);
          from = enlarged;
        }
        // The smooth fit reaches a row or two beyond the rows it draws from.
        const y0 = Math.max(0, Math.floor(top * p.height / HEIGHT) - 2);
        const y1 = Math.min(p.height, Math.ceil(bottom * p.height / HEIGHT) + 2);
        context.save();
        context.beginPath();
        context.rect(p.x, p.y + y0, p.width, y1 - y0);
        context.clip();
        context.imageSmoothingEnabled = !exact;
        context.imageSmoothingQuality = 'high';
        context.drawImage(from, p.x, p.y, p.width, p.height);
        context.restore();
      },
    };
  }

  // ?draw=canvas takes the page's own fit (the browser test checks both).
  const wanted = new URLSearchParams(location.search).get('draw');
  const fit = (wanted !== 'canvas' && LumboPictureGL.create(canvas)) || canvasFit();
  fit.onRestored = () => {
    changedTop = 0;
    changedBottom = HEIGHT;
    draw();
  };

  // The frame's size in device pixels, which the picture is fitted into,
  // and whether the canvas has been placed for it.
  let area = null, placed = false;

  // The canvas covers the picture alone, with a pixel for every device
  // pixel: the browser then composites no more than the picture and scales
  // nothing. (The bars around it are the frame's.)
  function place() {
    const a = planFor(area.width, area.height);
    const ratio = window.devicePixelRatio || 1;
    // Whole CSS pixels: the browser puts a layer at a fraction of one
    // elsewhere than it reports.
    canvas.style.left = `${Math.round(a.x / ratio)}px`;
    canvas.style.top = `${Math.round(a.y / ratio)}px`;
    canvas.style.width = `${a.width / ratio}px`;
    canvas.style.height = `${a.height / ratio}px`;
    if (canvas.width !== a.width || canvas.height !== a.height) {
      canvas.width = a.width;
      canvas.height = a.height;
    }
    plan = { ...a, x: 0, y: 0, outWidth: a.width, outHeight: a.height, area: a };
    placed = true;
  }

  // The rows changed since the last picture go to the fit, then the
  // picture is drawn for the canvas as it is now.
  function draw() {
    if (!drawn || !area) return;
    const started = performance.now();
    let top = changedTop, bottom = changedBottom;
    if (!placed) { place(); top = 0; bottom = HEIGHT; }
    if (changedTop < changedBottom) fit.update(image, changedTop, changedBottom);
    changedTop = HEIGHT;
    changedBottom = 0;
    fit.draw(plan, top, bottom);
    const ended = performance.now();
    draws.push({ shown: shownAt ?? started, drawn: started, ms: ended - started });
    if (draws.length > 512) draws.shift();
    shownAt = null;
  }

  function frame() {
    frameAsked = false;
    if (changedTop < changedBottom) draw();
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
  const frameBox = document.getElementById('frame');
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
    // The game's picture as the page last had it (RGBA), how it is fitted
    // ('webgl' or 'canvas'), and the last draws, for the browser test.
    pixels: () => image.data,
    get fit() { return fit.name; },
    draws,
    get plan() { return plan; },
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
    // Rows top…bottom - 1 of the program's RGBA picture at `at` in `heap`
    // changed; they are drawn at the next frame.
    show(heap, at, top = 0, bottom = HEIGHT) {
      const row = 4 * WIDTH;
      image.data.set(heap.subarray(at + row * top, at + row * bottom), row * top);
      changedTop = Math.min(changedTop, top);
      changedBottom = Math.max(changedBottom, bottom);
      drawn = true;
      shownAt ??= performance.now();
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame(frame);
      }
    },
  };
})();
