// Plays the browser build in headless Chromium and checks that every screen
// is pixel for pixel the one lumbo4-replay draws after the same keys, that
// both ways out end the game with the final screen, and that sound starts
// with the first key and its tones keep their lengths on the audio clock.
//
// usage: node browser_test.mjs --replay PATH/lumbo4-replay --web PATH/build-web/web [--out DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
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
    console.error('usage: node browser_test.mjs --replay PATH/lumbo4-replay --web DIR [--out DIR]');
    process.exit(2);
  }
  return { replay, web, out: get('--out') ?? fs.mkdtempSync(path.join(os.tmpdir(), 'lumbo4-web-')) };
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

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

// The client point of picture point (x, y), through the canvas's box.
async function tapAt(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  await page.touchscreen.tap(r.left + (x + 0.5) * r.width / WIDTH, r.top + (y + 0.5) * r.height / HEIGHT);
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
    if (before !== null) {
      await page.waitForFunction((r) => {
        const s = LumboPage.status;
        return s.ended || (s.idle && s.readsAtWait > r);
      }, before, { polling: 10, timeout: KEY_TIMEOUT_MS });
    }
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

async function main() {
  const { replay, web, out } = options();
  fs.mkdirSync(out, { recursive: true });
  const expectedPlay = expectedScreens(replay, PLAY, out, 'play');
  const expectedLeave = expectedScreens(replay, LEAVE, out, 'leave');

  const server = await serve(web);
  let serverClosed = false;
  const browser = await chromium.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  try {
    await play(browser, server.url, PLAY, expectedPlay, 'play', out, true);
    await play(browser, server.url, LEAVE, expectedLeave, 'leave', out, false);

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
    await server.close();
    serverClosed = true;
    await phonePage.reload();
    await play(browser, null, OFFLINE, expectedScreens(replay, OFFLINE, out, 'offline'), 'offline', out,
      false, phonePage);
    await phone.close();
  } catch (error) {
    check(false, 'the browser session', error.message);
  } finally {
    await browser.close();
    if (!serverClosed) await server.close();
  }
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
