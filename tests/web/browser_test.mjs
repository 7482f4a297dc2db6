// SPDX-License-Identifier: MIT
// Plays the browser build in headless Chromium and checks that every screen
// is pixel for pixel the one lumbo4-replay draws after the same keys, that
// both ways out end the game with the final screen, and that sound starts
// with the first key and its tones keep their lengths on the audio clock.
// Then, at page sizes from a phone's to a large screen's, that the picture
// fills the page and is scaled evenly: at a whole multiple pixel for pixel
// the replay's, elsewhere with every 1-pixel line there and as wide as the
// others.
//
// usage: node browser_test.mjs --replay PATH/lumbo4-replay --web PATH/build-web/web [--out DIR] [--sizes-only]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { LINES, lineFault, lineWidth } from './picture_lines.mjs';
import { decodePng, encodePng } from './png.mjs';
import { serve } from './server.mjs';

const WIDTH = 640, HEIGHT = 480;
const RANDOM = '0.3,0.6';  // the user begins the match
const SEED = '1';
const KEY_TIMEOUT_MS = 30000;

// Replay tokens as Playwright key names; other single characters are sent
// as they are, or (beyond ASCII) through the DevTools protocol.
const NAMED_KEYS = {
  space: 'Space', enter: 'Enter', left: 'ArrowLeft', right: 'ArrowRight', up: 'ArrowUp', home: 'Home',
  'ctrl-break': 'Control+Pause',
};
// How long each tone the game plays lasts, in seconds.
const TONE_LENGTHS = { 440: 0.015, 300: 0.020, 700: 0.070 };

// Each step types its keys, then the screen must match the replay's.
const PLAY = [
  { name: 'title', keys: [] },
  { name: 'menu', keys: ['space'] },
  { name: 'rules-1', keys: ['r'] },
  { name: 'rules-2', keys: ['right'] },
  { name: 'rules-back', keys: ['home'] },
  { name: 'rules-closed', keys: ['x'] },
  { name: 'name-question', keys: ['u'] },
  { name: 'name-entry', keys: ['y'] },
  { name: 'name-typed', keys: ['L', 'è', 'o', 'enter'] },
  { name: 'name-kept', keys: ['n'] },
  { name: 'match-board', keys: ['1', 'space'] },
  { name: 'match-left', keys: ['left'] },
  { name: 'match-move-1', keys: ['space'] },
  { name: 'match-move-2', keys: ['right', 'right', 'space'] },
  // Two more moves and the CPU completes four; Up at the closing prompt
  // leaves its scan code, 72 ('H'), for the menu: the help page opens.
  { name: 'match-move-3', keys: ['left', 'space'] },
  { name: 'match-to-help', keys: ['left', 'space', 'up'] },
  { name: 'break', keys: ['ctrl-break'], exitCode: 255 },
];
const LEAVE = [
  { name: 'exit-question', keys: ['space', 'e'] },
  { name: 'exit-refused', keys: ['n'] },
  { name: 'exit-question-2', keys: ['e'] },
  { name: 'exit', keys: ['y'], exitCode: 0 },
];

// The phone: a whole session by taps at picture points (the replay's click:
// tokens), the name typed into the page's text field as a touch keyboard
// does (text: tokens), an accented letter among them.
const PHONE = [
  { name: 'title', keys: [] },
  { name: 'menu', keys: ['click:600,20'] },
  { name: 'name-question', keys: ['click:300,343'] },
  { name: 'name-entry', keys: ['click:543,260'] },
  { name: 'name-typed', keys: ['text:L', 'text:è', 'text:o', 'enter'] },
  { name: 'name-kept', keys: ['click:300,300'] },
  // The prompts blink rather than wait: each goes with the tap before it.
  { name: 'match-board', keys: ['click:200,202', 'click:20,300'] },
  { name: 'match-move-1', keys: ['click:268,200'] },
  { name: 'match-move-2', keys: ['click:424,50'] },
  { name: 'match-move-3', keys: ['click:268,390'] },
  { name: 'match-closed', keys: ['click:250,100', 'click:630,470'] },
];
// Offline, after a reload: the title and a match to its end.
const OFFLINE = [PHONE[0], PHONE[1], ...PHONE.slice(6)];
const PHONE_SIZE = { width: 390, height: 844 };

function options() {
  const args = process.argv.slice(2);
  const get = (name) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : null;
  };
  const replay = get('--replay'), web = get('--web');
  if (!replay || !web) {
    console.error('usage: node browser_test.mjs --replay PATH/lumbo4-replay --web DIR [--out DIR] [--sizes-only]');
    process.exit(2);
  }
  // --sizes-only: only the picture at each size (to measure an older build).
  return { replay, web, sizesOnly: args.includes('--sizes-only'), out: get('--out') ?? fs.mkdtempSync(path.join(os.tmpdir(), 'lumbo4-web-')) };
}

function findOnPath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error(`none of ${names.join(', ')} on the PATH`);
}

// The replay's screens after each step, as RGBA buffers.
function expectedScreens(replay, steps, out, label) {
  const tokens = [];
  const files = [];
  for (const step of steps) {
    tokens.push(...step.keys.map((k) => k.replace(/^text:/, '')));
    const file = path.join(out, `${label}-${step.name}.expected.png`);
    files.push(file);
    if (step.exitCode === undefined) tokens.push(`shot:${file}`);
  }
  const last = steps[steps.length - 1];
  const args = ['--seed', SEED, '--random', RANDOM];
  if (last.exitCode !== undefined) args.push('--shot', files[files.length - 1]);
  execFileSync(replay, [...args, ...tokens], { stdio: ['ignore', 'ignore', 'inherit'] });
  return files.map((f) => decodePng(fs.readFileSync(f)).rgba);
}

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok' : 'FAILED'} ${what}${detail ? ': ' + detail : ''}`);
}

const status = (page) => page.evaluate(() => {
  const s = LumboPage.status;
  return { ...s, audio: s.audio, tones: s.tones.slice(), console: s.console.slice() };
});

// The picture the program drew, before the page scaled it.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const data = LumboPicture.pixels();
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

// Taps picture point (x, y): where the page's plan put it in the canvas,
// then through the canvas's box on the page. (A page with lumbo4Clicks set
// has no touch screen: it clicks there.)
async function tapAt(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const b = c.getBoundingClientRect(), p = LumboPicture.plan;
    return { left: b.left, top: b.top, sx: b.width / c.width, sy: b.height / c.height,
      px: p.x, py: p.y, pw: p.width, ph: p.height };
  });
  const at = [r.left + (r.px + (x + 0.5) * r.pw / WIDTH) * r.sx, r.top + (r.py + (y + 0.5) * r.ph / HEIGHT) * r.sy];
  if (page.lumbo4Clicks) await page.mouse.click(...at);
  else await page.touchscreen.tap(...at);
}

async function pressKey(page, cdp, token) {
  const before = (await status(page)).reads;
  const click = /^click:(\d+),(\d+)$/.exec(token);
  if (click) {
    await tapAt(page, Number(click[1]), Number(click[2]));
  } else if (token.startsWith('text:')) {
    // What a touch keyboard types reaches the focused field only.
    await page.keyboard.insertText(token.slice(5));
  } else if (NAMED_KEYS[token]) {
    await page.keyboard.press(NAMED_KEYS[token]);
  } else if (/^[\x21-\x7e]$/.test(token)) {
    await page.keyboard.press(token);
  } else if ([...token].length !== 1) {
    throw new Error(`no browser key for the token '${token}'`);
  } else {
    // Playwright's keyboard knows only the US layout.
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: token, text: token, unmodifiedText: token });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: token });
  }
  await page.waitForFunction((r) => LumboPage.status.reads > r || LumboPage.status.ended, before,
    { polling: 10, timeout: KEY_TIMEOUT_MS });
  return before;
}

// Waits until the program has read the keys pressed since `before` reads
// and waits for the next one (or ended).
async function settled(page, before) {
  await page.waitForFunction((r) => {
    const s = LumboPage.status;
    return s.ended || (s.idle && s.readsAtWait > r);
  }, before, { polling: 10, timeout: KEY_TIMEOUT_MS });
}

function compareScreen(actual, expected, label, out) {
  if (actual.equals(expected)) return check(true, `${label} matches the replay`);
  let differing = 0, first = -1;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    if (actual.readUInt32LE(4 * i) !== expected.readUInt32LE(4 * i)) {
      ++differing;
      if (first < 0) first = i;
    }
  }
  const file = path.join(out, `${label}.actual.png`);
  fs.writeFileSync(file, encodePng(WIDTH, HEIGHT, actual));
  check(false, `${label} matches the replay`,
    `${differing} pixels differ, first at (${first % WIDTH}, ${Math.floor(first / WIDTH)}); see ${file}`);
}

function checkToneLengths(tones, label) {
  let pairs = 0, wrong = [];
  for (let i = 0; i + 1 < tones.length; ++i) {
    const [hz, t] = tones[i], [next, t2] = tones[i + 1];
    if (!(hz in TONE_LENGTHS) || next !== 0) continue;
    ++pairs;
    if (Math.abs(t2 - t - TONE_LENGTHS[hz]) > 1e-6) wrong.push(`${hz} Hz for ${((t2 - t) * 1000).toFixed(3)} ms`);
  }
  check(pairs > 0 && wrong.length === 0, `${label}: tones last their length on the audio clock`,
    pairs === 0 ? 'no tones scheduled' : wrong.join(', '));
}

async function play(browser, url, steps, expected, label, out, firstKeyChecks, page = null) {
  page ??= await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await page.context().newCDPSession(page);
  if (url) await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  if (firstKeyChecks) check((await status(page)).audio === 'none', 'no sound before the first key');
  // The second session keeps the page's main thread 40 ms busy at every
  // key: the tones must still keep their lengths.
  const busy = label === 'leave';
  if (busy) {
    await page.evaluate(() => document.addEventListener('keydown', () => {
      const t = performance.now();
      while (performance.now() - t < 40) {}
    }));
  }

  for (const [n, step] of steps.entries()) {
    let before = null;
    for (const [k, key] of step.keys.entries()) {
      if (key.startsWith('text:')) {
        const focused = await page.evaluate(() => LumboPage.status.textEntry &&
          document.activeElement === document.getElementById('text-entry'));
        check(focused, `${label}-${step.name}: the name's text field has the focus`);
      }
      before = await pressKey(page, cdp, key);
      if (firstKeyChecks && n === 1 && k === 0) {
        const running = await page.waitForFunction(() => LumboPage.status.audio === 'running', null,
          { timeout: 5000 }).then(() => true, () => false);
        check(running, 'the first key starts the sound', `audio is ${(await status(page)).audio}`);
      }
    }
    if (before !== null) await settled(page, before);
    const s = await status(page);
    if (step.exitCode !== undefined) {
      const shown = await page.locator('#ended').isVisible();
      check(s.ended && s.exitCode === step.exitCode && shown,
        `${label}-${step.name}: the game ends with code ${step.exitCode} and says so`,
        `ended ${s.ended}, code ${s.exitCode}, final screen ${shown ? 'shown' : 'hidden'}`);
      if (step.exitCode === 255) check(s.console.join('|') === '^C', `${label}-${step.name}: the break mark`, s.console.join('|'));
      // After the exit question the graphics screen is closed: nothing to compare.
      if (step.exitCode !== 0) compareScreen(await canvasPixels(page), expected[n], `${label}-${step.name}`, out);
    } else {
      compareScreen(await canvasPixels(page), expected[n], `${label}-${step.name}`, out);
    }
  }
  if (firstKeyChecks || busy) checkToneLengths((await status(page)).tones, label + (busy ? ' (main thread busy)' : ''));
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  if (label !== 'phone') await page.close();
  return page;
}

// A phone-sized page with touch: no scrolling, the canvas the page's width.
async function checkPhonePage(page, label) {
  const m = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    const k = document.getElementById('keys').getBoundingClientRect();
    return { width: b.width, bottom: b.bottom, keysTop: k.top, keysBottom: k.bottom,
      scroll: document.scrollingElement.scrollHeight - innerHeight, view: innerWidth, viewH: innerHeight };
  });
  check(Math.abs(m.width - m.view) <= 1, `${label}: the canvas fills the width in portrait`, JSON.stringify(m));
  check(m.scroll <= 0 && m.keysTop >= m.bottom - 1 && m.keysBottom <= m.viewH + 1,
    `${label}: no scrolling, the key hints below the canvas`, JSON.stringify(m));
}

// The page sizes the picture is shown at: CSS pixels, the device pixel ratio,
// whether in full screen, and the whole multiple the picture must first be
// enlarged by (exact: with nothing left to fit).
const SIZES = [
  { name: 'phone-3x', width: 390, height: 844, ratio: 3, whole: 1 },
  { name: 'phone-1x', width: 390, height: 844, ratio: 1, whole: 1, below: true },
  { name: '800x600', width: 800, height: 600, ratio: 1, whole: 1 },
  { name: '1366x768', width: 1366, height: 768, ratio: 1, whole: 1 },
  { name: '1366x768-full', width: 1366, height: 768, ratio: 1, full: true, whole: 1 },
  { name: '1920x1080', width: 1920, height: 1080, ratio: 1, whole: 2 },
  { name: '1920x1080-full', width: 1920, height: 1080, ratio: 1, full: true, whole: 2 },
  { name: '1280x1024-2x', width: 1280, height: 1024, ratio: 2, whole: 4, exact: true },
  { name: '1280x1024', width: 1280, height: 1024, ratio: 1, whole: 2, exact: true },
];
// The page's own fit, where the graphics card cannot: below 1 x, a whole
// multiple then a fit, and exact.
const CANVAS_FIT = { query: '&draw=canvas', fit: 'canvas' };
const CANVAS_SIZES = ['phone-1x', '1920x1080', '1280x1024-2x'].map((name) => ({
  ...SIZES.find((s) => s.name === name), ...CANVAS_FIT, name: `${name}-canvas`,
}));
// The screens shot at each size: the first steps of PLAY.
const SHOTS = ['title', 'menu', 'rules-1'];
// How far the widths of the 1-pixel lines may differ: the widest over the
// narrowest. Below it a line counts as missing where it is under half wide.
const EVEN_WIDTHS = 1.25, MISSING_BELOW = 0.5;

// Where the picture is on the page, in device pixels, and what the page's
// layout looks like. (A page without LumboPicture, an older build measured
// for comparison, shows the picture over the whole canvas.)
const layout = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const box = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
  const root = document.documentElement;
  const plan = typeof LumboPicture === 'undefined'
    ? { x: 0, y: 0, width: Math.round(box.width * ratio), height: Math.round(box.height * ratio),
        outWidth: canvas.width, outHeight: canvas.height, whole: NaN, older: true }
    : LumboPicture.plan;
  return {
    plan, left: Math.round(box.left * ratio), top: Math.round(box.top * ratio),
    boxWidth: box.width * ratio, boxHeight: box.height * ratio,
    canvasWidth: canvas.width, canvasHeight: canvas.height,
    // The frame the picture is fitted in (the canvas covers the picture alone).
    areaWidth: plan.area?.outWidth ?? canvas.width, areaHeight: plan.area?.outHeight ?? canvas.height,
    scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight,
    full: document.fullscreenElement !== null,
  };
});

// Every picture pixel covers whole x whole device pixels of exactly its colour.
function compareEnlarged(shot, at, whole, expected, label) {
  if (at.x < 0 || at.y < 0 || at.x + WIDTH * whole > shot.width || at.y + HEIGHT * whole > shot.height) {
    return check(false, `${label}: every picture pixel is the replay's, ${whole} x`, 'the picture is not all on the page');
  }
  let differing = 0, first = null;
  for (let y = 0; y < HEIGHT * whole; ++y) {
    for (let x = 0; x < WIDTH * whole; ++x) {
      const want = expected.readUInt32LE(4 * (Math.floor(y / whole) * WIDTH + Math.floor(x / whole)));
      if (shot.rgba.readUInt32LE(4 * ((at.y + y) * shot.width + at.x + x)) !== want) {
        ++differing;
        first ??= `(${x}, ${y})`;
      }
    }
  }
  check(differing === 0, `${label}: every picture pixel is the replay's, ${whole} x`,
    `${differing} device pixels differ, first at ${first}`);
}

// The 1-pixel lines of the shot: there, and as wide as each other.
function checkLines(shot, at, expected, lines, size, label, figures) {
  const widths = lines.map((line) => ({ line, ...lineWidth(shot, at, expected, line) }));
  const means = widths.map((w) => w.mean);
  const spread = Math.max(...means) / Math.min(...means);
  const text = widths.map((w) => `${w.line.name} ${w.mean.toFixed(2)}`).join(', ');
  figures.push(`${label}: ${text}; widest/narrowest ${spread.toFixed(2)}`);
  const absent = widths.filter((w) => w.mean < MISSING_BELOW).map((w) => w.line.name);
  check(absent.length === 0, `${label}: every 1-pixel line is there`, `missing: ${absent.join(', ')}`);
  check(spread <= EVEN_WIDTHS, `${label}: the 1-pixel lines are as wide as each other`, text);
  if (size.below) {
    const broken = widths.filter((w) => w.least < MISSING_BELOW).map((w) => `${w.line.name} ${w.least.toFixed(2)}`);
    check(broken.length === 0, `${label}: no 1-pixel line breaks anywhere along it`, broken.join(', '));
  }
}

async function showAt(browser, url, size, expected, out, figures) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: size.ratio,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  const started = Date.now();
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}${size.query ?? ''}`);
  await page.waitForFunction(() => LumboPage.status.frames > 0 && LumboPage.status.looks > 0, null,
    { timeout: KEY_TIMEOUT_MS });
  const fit = await page.evaluate(() => (typeof LumboPicture === 'undefined' ? 'older' : LumboPicture.fit));
  figures.push(`${size.name}: first picture ${Date.now() - started} ms after loading began, fitted by ${fit}`);
  if (size.fit) check(fit === size.fit, `${size.name}: the picture is fitted by ${size.fit}`, fit);
  if (size.full) {
    await page.click('#full');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  }
  for (const [n, name] of SHOTS.entries()) {
    const label = `${size.name}-${name}`;
    const step = PLAY.find((s) => s.name === name);
    let before = null;
    for (const key of step.keys) before = await pressKey(page, cdp, key);
    if (before !== null) await settled(page, before);
    // The picture drawn for the canvas as it is now, and painted.
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      const p = typeof LumboPicture === 'undefined' ? {} : LumboPicture.plan;
      return p && (!('outWidth' in p) || (p.outWidth === c.width && p.outHeight === c.height));
    }, null, { timeout: 5000 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const l = await layout(page);
    const file = path.join(out, `${label}.png`);
    const png = await page.screenshot({ path: file });
    const shot = decodePng(png);
    const p = l.plan;
    const at = { x: l.left + p.x, y: l.top + p.y, width: p.width, height: p.height };
    figures.push(`${label}: picture ${p.width} x ${p.height} at (${at.x}, ${at.y}) on ${shot.width} x ${shot.height}, whole ${p.whole}`);

    if (n === 0) {
      check(!l.scrolls, `${size.name}: no scroll bars`);
      check(!size.full || l.full, `${size.name}: in full screen`);
      check(Math.abs(l.canvasWidth - l.boxWidth) < 1 && Math.abs(l.canvasHeight - l.boxHeight) < 1,
        `${size.name}: the canvas has a pixel for every device pixel`,
        `${l.canvasWidth} x ${l.canvasHeight} for ${l.boxWidth} x ${l.boxHeight}`);
      const fills = p.width === l.areaWidth || p.height === l.areaHeight;
      check(fills && Math.abs(3 * p.width - 4 * p.height) < 4,
        `${size.name}: the picture fills the page at 4:3`,
        `${p.width} x ${p.height} in ${l.areaWidth} x ${l.areaHeight}`);
      const exact = p.width === p.whole * WIDTH && p.height === p.whole * HEIGHT;
      check(p.whole === size.whole && exact === Boolean(size.exact),
        `${size.name}: first enlarged ${size.whole} x${size.exact ? ', nothing left to fit' : ', then fitted'}`,
        `whole ${p.whole}, ${p.width} x ${p.height}`);
    }
    if (size.exact) compareEnlarged(shot, at, size.whole, expected[PLAY.indexOf(step)], label);
    else if (LINES[name]) checkLines(shot, at, expected[PLAY.indexOf(step)], LINES[name], size, label, figures);
  }
  check(errors.length === 0, `${size.name}: no errors on the page`, errors.join(' / '));
  await context.close();
}

// The slow phone: at these sizes, with the CPU four times slower, a whole
// level-3 match by taps (clicks where the page has no touch screen), with
// the pictures drawn in budget, no long task from drawing and few late
// frames, and the picture's lines as at every size.
const CPU_SLOWDOWN = 4;
const SLOW_SIZES = [
  { name: 'slow-390x844-3x', width: 390, height: 844, ratio: 3, touch: true },
  { name: 'slow-360x640-2x', width: 360, height: 640, ratio: 2, touch: true },
  { name: 'slow-360x640-1x', width: 360, height: 640, ratio: 1, touch: true, below: true },
  { name: 'slow-640x480', width: 640, height: 480, ratio: 1, touch: false, below: true },
];
// The most a new picture may take to draw (the median), the frame gap that
// counts as late and how many late frames a match may have.
const DRAW_BUDGET_MS = 8, LATE_FRAME_MS = 34, MOST_LATE_FRAMES = 5;
// From the menu: "Partita difficile", the prompt, five moves in column 5
// (the CPU completes four after the last), the closing prompt: back at the
// menu. A prompt blinks rather than waits: its tap goes once the game
// looks for a key again.
const MATCH_BY_TAPS = [
  { tap: 'click:200,296', prompt: true },
  { tap: 'click:20,300' },
  ...Array.from({ length: 4 }, () => ({ tap: 'click:372,200' })),
  { tap: 'click:372,200', prompt: true },
  { tap: 'click:372,200' },
];

// What the page's main thread did, from before its scripts run: long
// tasks, the gaps between animation frames and the presses, each with its
// performance.now() time.
function watchMainThread() {
  const watch = window.lumbo4Watch = { longTasks: [], frames: [], presses: [] };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) watch.longTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask' });
  const frame = (t) => {
    watch.frames.push(t);
    if (watch.frames.length > 20000) watch.frames.shift();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  addEventListener('pointerdown', () => watch.presses.push(performance.now()), true);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const ms = (v) => `${v.toFixed(1)} ms`;

// Taps (or clicks) a replay click: token, then waits until the game read it
// and waits for the next key, or, before a prompt, looks for one again.
async function tapStep(page, cdp, step) {
  const before = await pressKey(page, cdp, step.tap);
  if (!step.prompt) return settled(page, before);
  const looks = await page.evaluate(() => LumboPage.status.looks);
  await page.waitForFunction((l) => LumboPage.status.looks > l, looks, { polling: 10, timeout: KEY_TIMEOUT_MS });
}

async function slowPhone(browser, url, size, expected, matchEnd, out, figures) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: size.ratio,
    hasTouch: size.touch, isMobile: size.touch,
  });
  await context.addInitScript(watchMainThread);
  const page = await context.newPage();
  page.lumbo4Clicks = !size.touch;
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.frames > 0 && LumboPage.status.looks > 0 && LumboPicture.plan,
    null, { timeout: KEY_TIMEOUT_MS });
  const label = size.name;
  // The title's and the menu's lines, as at every size.
  for (const [name, tap] of [['title', null], ['menu', 'click:600,20']]) {
    if (tap) await settled(page, await pressKey(page, cdp, tap));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const l = await layout(page);
    const shot = decodePng(await page.screenshot({ path: path.join(out, `${label}-${name}.png`) }));
    const at = { x: l.left + l.plan.x, y: l.top + l.plan.y, width: l.plan.width, height: l.plan.height };
    figures.push(`${label}-${name}: picture ${at.width} x ${at.height} at (${at.x}, ${at.y}), whole ${l.plan.whole}`);
    checkLines(shot, at, expected[PLAY.findIndex((s) => s.name === name)], LINES[name], size, `${label}-${name}`, figures);
  }

  const start = await page.evaluate(() => performance.now());
  for (const step of MATCH_BY_TAPS) await tapStep(page, cdp, step);
  const end = await page.evaluate(() => performance.now());
  const w = await page.evaluate((start) => ({
    draws: LumboPicture.draws.filter((d) => d.drawn >= start),
    longTasks: lumbo4Watch.longTasks.filter(([t]) => t >= start),
    frames: lumbo4Watch.frames.filter((t) => t >= start),
    presses: lumbo4Watch.presses.filter((t) => t >= start),
    fit: LumboPicture.fit, reads: LumboPage.status.reads,
  }), start);
  compareScreen(await canvasPixels(page), matchEnd.screen, `${label}: the match by taps ends at the menu`, out);
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  await context.close();

  const costs = w.draws.map((d) => d.ms);
  const fromDrawing = w.longTasks.filter(([t, d]) => w.draws.some((x) => x.drawn < t + d && x.drawn + x.ms > t));
  const gaps = w.frames.slice(1).map((t, i) => t - w.frames[i]);
  const late = gaps.filter((g) => g > LATE_FRAME_MS);
  const lag = w.draws.map((d) => d.drawn - d.shown);
  const answers = w.presses.flatMap((t) => w.draws.filter((d) => d.drawn >= t).slice(0, 1)
    .map((d) => d.drawn + d.ms - t));
  figures.push(`${label} at CPU ${CPU_SLOWDOWN}x (${w.fit}): ${costs.length} pictures in ${ms(end - start)}, ` +
    `cost median ${ms(median(costs))}, longest ${ms(Math.max(...costs))}; ` +
    `long tasks ${w.longTasks.length} (longest ${ms(Math.max(0, ...w.longTasks.map(([, d]) => d)))}), ${fromDrawing.length} from drawing; ` +
    `frame gaps over ${LATE_FRAME_MS} ms ${late.length} (longest ${ms(Math.max(0, ...gaps))}); ` +
    `shown to drawn median ${ms(median(lag))}, longest ${ms(Math.max(...lag))}; ` +
    `tap to picture median ${ms(median(answers))}, longest ${ms(Math.max(...answers))}`);
  check(costs.length > 50 && w.reads === matchEnd.reads,
    `${label}: a whole match played by ${size.touch ? 'taps' : 'clicks'}`,
    `${costs.length} pictures, ${w.reads} keys read, the replay ${matchEnd.reads}`);
  check(median(costs) <= DRAW_BUDGET_MS, `${label}: a new picture costs at most ${DRAW_BUDGET_MS} ms (median)`,
    ms(median(costs)));
  check(fromDrawing.length === 0, `${label}: no long task from drawing`,
    fromDrawing.map(([t, d]) => `${ms(d)} at ${ms(t)}`).join(', '));
  check(late.length <= MOST_LATE_FRAMES, `${label}: at most ${MOST_LATE_FRAMES} frame gaps over ${LATE_FRAME_MS} ms`,
    `${late.length}: ${late.map(ms).join(', ')}`);
  // In step with the game's clock: every picture at the latest the frame
  // after the game showed it.
  check(Math.max(...lag) <= LATE_FRAME_MS, `${label}: every picture drawn within ${LATE_FRAME_MS} ms of the game showing it`,
    ms(Math.max(...lag)));
}

// The replay's screen after the match by taps, and the bytes it read.
function replayMatch(replay, out) {
  const file = path.join(out, 'match-by-taps.expected.png');
  const tokens = ['click:600,20', ...MATCH_BY_TAPS.map((s) => s.tap), `shot:${file}`];
  const log = execFileSync(replay, ['--seed', SEED, '--random', RANDOM, ...tokens], { encoding: 'utf8' });
  return { screen: decodePng(fs.readFileSync(file)).rgba, reads: log.split('\n').filter((l) => / key \d+$/.test(l)).length };
}

// A touch screen in landscape: the picture takes the whole height, and no
// key hint shows, only the full-screen button with its touch label, until a
// key comes from a keyboard. A tap a little off a rules page's footer still
// turns the page, one well away does nothing; in portrait a tap on the bar
// just below the picture still reaches the footer.
const LANDSCAPE = { width: 640, height: 360 }, PORTRAIT = { width: 360, height: 640 };
const LEAST_LANDSCAPE_HEIGHT = 355;
const NEAR_CSS = 12, FAR_CSS = 30;
const KEY_HINT = /Alt|Ctrl|Invio|Pausa|spazio|regole/;

// The box around the ink of a rules page's right footer (the page turn),
// on the replay's picture: { left, top, right, bottom }, edges included.
function footerInk(picture) {
  const at = (x, y) => picture.readUInt32LE(4 * (y * WIDTH + x));
  const background = at(WIDTH - 1, HEIGHT - 1);
  const box = { left: WIDTH, top: HEIGHT, right: -1, bottom: -1 };
  for (let y = 430; y < HEIGHT; ++y) {
    for (let x = 300; x < WIDTH; ++x) {
      if (at(x, y) === background) continue;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  return box;
}

// Taps `css` CSS pixels to one side of the box of picture pixels `ink`,
// level with its middle; returns the picture point tapped.
async function tapBeside(page, ink, side, css) {
  const r = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  const sx = r.width / WIDTH, sy = r.height / HEIGHT;
  let x = r.left + (ink.left + ink.right + 1) / 2 * sx, y = r.top + (ink.top + ink.bottom + 1) / 2 * sy;
  if (side === 'right') x = r.left + (ink.right + 1) * sx + css;
  if (side === 'above') y = r.top + ink.top * sy - css;
  if (side === 'below') y = r.top + (ink.bottom + 1) * sy + css;
  await page.touchscreen.tap(x, y);
  return { x: Math.floor((x - r.left) / sx), y: Math.floor((y - r.top) / sy) };
}

// What a plain click at picture point `p` types on the replay's first rules
// page or second (`second`): nothing, where it is off the footer's box.
function clickTypes(replay, p, second) {
  const tokens = ['space', 'r', ...(second ? ['right'] : []), `click:${p.x},${p.y}`];
  const log = execFileSync(replay, ['--seed', SEED, '--random', RANDOM, ...tokens], { encoding: 'utf8' });
  return Number(/click \d+,\d+ types (\d+)/.exec(log)?.[1] ?? -1);
}

async function touchPage(browser, url, viewport, ratio) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.frames > 0 && LumboPage.status.looks > 0 && LumboPicture.plan,
    null, { timeout: KEY_TIMEOUT_MS });
  return { context, page, cdp };
}

const hints = (page) => page.evaluate(() => ({
  shown: [...document.querySelectorAll('.key-hint')].filter((e) => e.checkVisibility()).length,
  text: document.body.innerText.replace(/\s+/g, ' ').trim(),
  full: document.getElementById('full').checkVisibility() ? document.getElementById('full').innerText : null,
  height: document.getElementById('screen').getBoundingClientRect().height,
}));

// Opens the first rules page by taps (title, menu's R) and checks it.
async function rulesByTaps(page, cdp, expected, label, out) {
  await settled(page, await pressKey(page, cdp, 'click:600,20'));
  await settled(page, await pressKey(page, cdp, 'click:200,155'));
  compareScreen(await canvasPixels(page), expected.rules1, `${label}: the rules by taps`, out);
}

async function touchTargets(browser, url, replay, expectedPlay, out, figures) {
  const expected = {
    rules1: expectedPlay[PLAY.findIndex((s) => s.name === 'rules-1')],
    rules2: expectedPlay[PLAY.findIndex((s) => s.name === 'rules-2')],
  };
  const inks = [footerInk(expected.rules1), footerInk(expected.rules2)];
  {
    const label = 'touch-640x360';
    const { context, page, cdp } = await touchPage(browser, url, LANDSCAPE, 1);
    const h = await hints(page);
    figures.push(`${label}: picture ${h.height} CSS px high; the page says "${h.text}"`);
    check(h.height >= LEAST_LANDSCAPE_HEIGHT, `${label}: the picture takes the whole height`, `${h.height} px`);
    check(h.shown === 0 && !KEY_HINT.test(h.text), `${label}: no key hint on a touch page`, h.text);
    check(h.full === 'Schermo intero', `${label}: the full-screen button, with its touch label`, String(h.full));

    await rulesByTaps(page, cdp, expected, label, out);
    const turns = [
      { from: 0, side: 'right', css: NEAR_CSS, to: expected.rules2, what: 'right of the footer' },
      { from: 1, side: 'above', css: FAR_CSS, to: expected.rules2, what: 'above the footer, well away' },
      { from: 1, side: 'above', css: NEAR_CSS, to: expected.rules1, what: 'above the footer' },
    ];
    for (const t of turns) {
      const { reads, clicks } = await status(page);
      const p = await tapBeside(page, inks[t.from], t.side, t.css);
      const what = `${label}: a tap ${t.css} CSS px ${t.what} (${p.x}, ${p.y})`;
      check(clickTypes(replay, p, t.from === 1) === 0, `${what} is off its box`);
      await page.waitForFunction((c) => LumboPage.status.clicks > c, clicks, { timeout: KEY_TIMEOUT_MS });
      if (t.css === NEAR_CSS) {
        await page.waitForFunction((r) => LumboPage.status.reads > r, reads, { timeout: KEY_TIMEOUT_MS });
        await settled(page, reads);
      } else {
        await page.waitForTimeout(300);
      }
      compareScreen(await canvasPixels(page), t.to, t.css === NEAR_CSS ? `${what} turns the page` : `${what} types nothing`, out);
    }
    // A keyboard's key (one the page passes over) brings the hints back.
    await page.keyboard.press('Shift');
    const k = await hints(page);
    check(k.shown > 0 && /Alt\+Invio/.test(k.text), `${label}: a key from a keyboard brings the key hints back`, k.text);
    await context.close();
  }
  {
    const label = 'touch-360x640-2x';
    const { context, page, cdp } = await touchPage(browser, url, PORTRAIT, 2);
    await rulesByTaps(page, cdp, expected, label, out);
    const { reads } = await status(page);
    const p = await tapBeside(page, inks[0], 'below', NEAR_CSS);
    await page.waitForFunction((r) => LumboPage.status.reads > r, reads, { timeout: KEY_TIMEOUT_MS });
    await settled(page, reads);
    compareScreen(await canvasPixels(page), expected.rules2,
      `${label}: a tap ${NEAR_CSS} CSS px below the footer, on the bar below the picture (${p.x}, ${p.y}), turns the page`, out);
    await context.close();
  }
}

// A first visit on a slow line (1.6 Mbps, 150 ms round trips): the first
// picture within a second (at the CPU's own speed; slowed, it is reported).
const SLOW_LINE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const FIRST_PICTURE_MS = 1000;

async function slowLine(browser, url, figures) {
  for (const rate of [1, CPU_SLOWDOWN]) {
    const context = await browser.newContext({ viewport: PHONE_SIZE, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_LINE);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
    await page.waitForFunction(() => typeof LumboPicture !== 'undefined' && LumboPicture.draws.length > 0, null,
      { polling: 10, timeout: KEY_TIMEOUT_MS });
    const first = await page.evaluate(() => LumboPicture.draws[0].drawn + LumboPicture.draws[0].ms);
    const wasm = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith('lumbo4.wasm')).map((e) => `${e.startTime.toFixed(0)}-${e.responseEnd.toFixed(0)}`));
    figures.push(`slow line at CPU ${rate}x: first picture ${ms(first)} after the page was asked for; lumbo4.wasm loaded ${wasm.join(', ')} ms`);
    if (rate === 1) check(first <= FIRST_PICTURE_MS, `a slow line: the first picture within ${FIRST_PICTURE_MS} ms`, ms(first));
    await context.close();
  }
}

// Every file the page ships, as the server names them.
function shippedFiles(web) {
  return fs.readdirSync(web, { recursive: true }).filter((f) => fs.statSync(path.join(web, f)).isFile()).sort();
}

// Each shipped file sent once since `before` (a copy of server.sent).
function checkSentOnce(server, before, web, figures) {
  const files = shippedFiles(web);
  const twice = files.filter((f) => (server.sent.get(f) ?? 0) - (before.get(f) ?? 0) !== 1)
    .map((f) => `${f} ${(server.sent.get(f) ?? 0) - (before.get(f) ?? 0)} times`);
  const kb = [...server.bytes].reduce((sum, [f, b]) => sum + b, 0) / 1000;
  figures.push(`first visit: ${files.length} files sent once each; ${kb.toFixed(1)} kB sent over the whole test`);
  check(twice.length === 0, `a first visit downloads each of the ${files.length} shipped files once`, twice.join(', '));
}

// A new build: the page's worker, on the next visit, replaces the kept
// copies at once with the new version's, taking from the browser's HTTP
// cache only what is still the same and downloading only what changed.
const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

// Copies the built page to `folder` with page.css changed, and writes its
// service worker as the build does; returns the new cache's name.
function changedBuild(web, folder) {
  fs.cpSync(web, folder, { recursive: true });
  fs.appendFileSync(path.join(folder, 'page.css'), '/* a new version */\n');
  const worker = fs.readFileSync(path.join(web, 'service-worker.js'), 'utf8');
  const files = [...worker.matchAll(/^ {2}"([^"]+)": "/gm)].map((m) => m[1]).filter((f) => f !== './');
  execFileSync('cmake', [`-DTEMPLATE=${path.join(ROOT, 'web/service-worker.js.in')}`,
    `-DOUT=${path.join(folder, 'service-worker.js')}`, `-DDIR=${folder}`, `-DFILES=${files.join(';')}`,
    '-P', path.join(ROOT, 'cmake/WebServiceWorker.cmake')]);
  return /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8'))[1];
}

async function newBuild(browser, web, out) {
  const folder = fs.mkdtempSync(path.join(out, 'site-'));
  fs.cpSync(web, folder, { recursive: true });
  const server = await serve(folder);
  const context = await browser.newContext({ viewport: PHONE_SIZE, hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}?random=${RANDOM}&seed=${SEED}`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: KEY_TIMEOUT_MS });
    const before = new Map(server.sent);
    const cache = changedBuild(web, folder);
    await page.reload();
    let kept = null;
    for (const until = Date.now() + KEY_TIMEOUT_MS; kept === null && Date.now() < until;) {
      kept = await page.evaluate(async (name) => {
        const names = (await caches.keys()).filter((n) => n.startsWith('lumbo4-'));
        if (names.length !== 1 || names[0] !== name) return null;
        return (await (await caches.open(name)).match('page.css'))?.text() ?? '';
      }, cache);
      if (kept === null) await page.waitForTimeout(100);
    }
    check(kept?.endsWith('/* a new version */\n'), 'a new build: its worker keeps the new copies in place of the old at once',
      kept === null ? 'the old cache stayed' : 'page.css is the old one');
    const again = [...server.sent].filter(([f, n]) => n > (before.get(f) ?? 0) && f !== 'service-worker.js')
      .map(([f, n]) => `${f} ${n - (before.get(f) ?? 0)}`);
    check(again.join() === 'page.css 1', 'a new build: only the changed file is downloaded again', again.join(', '));
  } finally {
    await context.close();
    await server.close();
  }
}

async function main() {
  const { replay, web, out, sizesOnly } = options();
  fs.mkdirSync(out, { recursive: true });
  const expectedPlay = expectedScreens(replay, PLAY, out, 'play');
  const expectedLeave = expectedScreens(replay, LEAVE, out, 'leave');

  const server = await serve(web);
  let serverClosed = false;
  const browser = await chromium.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    headless: true,
    // WebGL in software (SwiftShader), which Chromium no longer offers of
    // itself: the page's own fit is tried where it is asked for.
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=user-gesture-required'],
  });
  const figures = [];
  try {
    for (const screen of SHOTS) {
      const n = PLAY.findIndex((s) => s.name === screen);
      for (const line of LINES[screen] ?? []) {
        const fault = lineFault(expectedPlay[n], line);
        check(fault === null, `the replay's ${screen} has its ${line.name} where the test looks`, fault ?? '');
      }
    }
    if (!sizesOnly) {
      await play(browser, server.url, PLAY, expectedPlay, 'play', out, true);
      await play(browser, server.url, LEAVE, expectedLeave, 'leave', out, false);
    }
    for (const size of [...SIZES, ...CANVAS_SIZES]) await showAt(browser, server.url, size, expectedPlay, out, figures);
    if (!sizesOnly) {
      const matchEnd = replayMatch(replay, out);
      // The matches take the game's own time, not the CPU's: all at once.
      await Promise.all(SLOW_SIZES.map((size) => slowPhone(browser, server.url, size, expectedPlay, matchEnd, out, figures)));
      await touchTargets(browser, server.url, replay, expectedPlay, out, figures);
      await slowLine(browser, server.url, figures);
      await newBuild(browser, web, out);
    }
    if (!sizesOnly) {
      const sentBefore = new Map(server.sent);
      const phone = await browser.newContext({ viewport: PHONE_SIZE, hasTouch: true, isMobile: true });
      const started = Date.now();
      const phonePage = await phone.newPage();
      await phonePage.goto(`${server.url}?random=${RANDOM}&seed=${SEED}`);
      await phonePage.waitForFunction(() => LumboPage.status.frames > 0, null, { timeout: KEY_TIMEOUT_MS });
      console.log(`phone page: title shown ${Date.now() - started} ms after the page was asked for`);
      await checkPhonePage(phonePage, 'phone');
      await play(browser, null, PHONE, expectedScreens(replay, PHONE, out, 'phone'), 'phone', out,
        false, phonePage);
      // Offline: once the service worker holds the files, the server goes away.
      await phonePage.evaluate(() => navigator.serviceWorker.ready);
      await phonePage.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
      checkSentOnce(server, sentBefore, web, figures);
      await server.close();
      serverClosed = true;
      await phonePage.reload();
      await play(browser, null, OFFLINE, expectedScreens(replay, OFFLINE, out, 'offline'), 'offline', out,
        false, phonePage);
      await phone.close();
    }
  } catch (error) {
    check(false, 'the browser session', error.message);
  } finally {
    await browser.close();
    if (!serverClosed) await server.close();
  }
  fs.writeFileSync(path.join(out, 'picture-figures.txt'), figures.join('\n') + '\n');
  console.log(`browser: ${passed} passed, ${failed} failed (figures in ${path.join(out, 'picture-figures.txt')})`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
