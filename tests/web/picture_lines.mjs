// SPDX-License-Identifier: MIT
// Measures how the page drew the picture's 1-pixel lines: the ink summed
// across a line, in picture pixels, at every step along it. Sharp, even
// scaling gives every line the same width; nearest-neighbour sampling gives
// some 1 and some 2 (above 1 x) or drops some altogether (below 1 x).
const WIDTH = 640;

// The 1-pixel lines measured, in picture coordinates: a vertical line
// { x, y1, y2 } or a horizontal one { y, x1, x2 }, ends included.
export const LINES = {
  // The title's frame (its top and bottom sides left of the tokens).
  title: [
    { name: 'frame left', x: 38, y1: 147, y2: 333 },
    { name: 'frame right', x: 602, y1: 147, y2: 333 },
    { name: 'frame top', y: 146, x1: 39, x2: 230 },
    { name: 'frame bottom', y: 334, x1: 39, x2: 230 },
  ],
  // The menu's first key cap, R: an outer and an inner outline.
  menu: [
    { name: 'cap left', x: 79, y1: 143, y2: 180 },
    { name: 'cap right', x: 118, y1: 143, y2: 180 },
    { name: 'cap top', y: 142, x1: 80, x2: 117 },
    { name: 'cap bottom', y: 181, x1: 80, x2: 117 },
    { name: 'inner cap left', x: 85, y1: 146, y2: 174, inner: true },
    { name: 'inner cap right', x: 115, y1: 146, y2: 174, inner: true },
    { name: 'inner cap top', y: 145, x1: 86, x2: 114, inner: true },
    { name: 'inner cap bottom', y: 175, x1: 86, x2: 114, inner: true },
  ],
};

const rgbAt = (rgba, width, x, y) => {
  const i = 4 * (y * width + x);
  return [rgba[i], rgba[i + 1], rgba[i + 2]];
};

// Checks a line of the table against the replay's picture: ink all along,
// background on both sides. Returns what is wrong, or null.
export function lineFault(picture, line) {
  const vertical = line.x !== undefined;
  const [from, to] = vertical ? [line.y1, line.y2] : [line.x1, line.x2];
  const at = (along, across) => (vertical ? rgbAt(picture, WIDTH, across, along) : rgbAt(picture, WIDTH, along, across));
  const middle = vertical ? line.x : line.y;
  const ink = at(from, middle).join();
  const background = at(from, middle - 1).join();
  for (let a = from; a <= to; ++a) {
    if (at(a, middle).join() !== ink) return `no ink at ${a}`;
    if (at(a, middle - 1).join() !== background || at(a, middle + 1).join() !== background) return `not alone at ${a}`;
  }
  return null;
}

// The line's width on a screenshot, in picture pixels, at each output step
// along its middle (its ends left out, where corners meet): { mean, least }.
// `shot` is { width, rgba } in device pixels; `plan` says where the picture
// is on it ({ x, y, width, height }).
export function lineWidth(shot, plan, picture, line) {
  const scale = plan.width / WIDTH;
  const vertical = line.x !== undefined;
  const [inkX, inkY] = vertical ? [line.x, line.y1] : [line.x1, line.y];
  const ink = rgbAt(picture, WIDTH, inkX, inkY);
  const background = vertical ? rgbAt(picture, WIDTH, inkX - 1, inkY) : rgbAt(picture, WIDTH, inkX, inkY - 1);
  const d = ink.map((c, i) => background[i] - c);
  const dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const inkOf = (x, y) => {
    const p = rgbAt(shot.rgba, shot.width, x, y);
    const t = ((background[0] - p[0]) * d[0] + (background[1] - p[1]) * d[1] + (background[2] - p[2]) * d[2]) / dd;
    return Math.min(1, Math.max(0, t));
  };
  const [offsetAlong, offsetAcross] = vertical ? [plan.y, plan.x] : [plan.x, plan.y];
  const [from, to] = vertical ? [line.y1, line.y2] : [line.x1, line.x2];
  const middle = vertical ? line.x : line.y;
  // Output pixels whose centres fall on the picture pixels from the line's
  // neighbour on one side to its neighbour on the other.
  const first = Math.ceil(offsetAcross + (middle - 1) * scale - 0.5);
  const last = Math.ceil(offsetAcross + (middle + 2) * scale - 0.5) - 1;
  const start = Math.ceil(offsetAlong + (from + 2) * scale);
  const end = Math.floor(offsetAlong + (to - 1) * scale);
  let sum = 0, least = Infinity, steps = 0;
  for (let a = start; a <= end; ++a) {
    let width = 0;
    for (let c = first; c <= last; ++c) width += vertical ? inkOf(c, a) : inkOf(a, c);
    width /= scale;
    sum += width;
    least = Math.min(least, width);
    ++steps;
  }
  return { mean: steps ? sum / steps : 0, least: steps ? least : 0 };
}
