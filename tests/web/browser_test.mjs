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
    tokens.push(...step.keys);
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

async function pressKey(page, cdp, token) {
  const before = (await status(page)).reads;
  if (NAMED_KEYS[token]) {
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

async function play(browser, url, steps, expected, label, out, firstKeyChecks) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await page.context().newCDPSession(page);
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  if (firstKeyChecks) check((await status(page)).audio === 'none', 'no sound before the first key');

  for (const [n, step] of steps.entries()) {
    let before = null;
    for (const [k, key] of step.keys.entries()) {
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
  if (firstKeyChecks) checkToneLengths((await status(page)).tones, label);
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  await page.close();
}

async function main() {
  const { replay, web, out } = options();
  fs.mkdirSync(out, { recursive: true });
  const expectedPlay = expectedScreens(replay, PLAY, out, 'play');
  const expectedLeave = expectedScreens(replay, LEAVE, out, 'leave');

  const server = await serve(web);
  const browser = await chromium.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  try {
    await play(browser, server.url, PLAY, expectedPlay, 'play', out, true);
    await play(browser, server.url, LEAVE, expectedLeave, 'leave', out, false);
  } catch (error) {
    check(false, 'the browser session', error.message);
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
