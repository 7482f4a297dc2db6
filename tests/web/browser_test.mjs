// SPDX-License-Identifier: MIT
// Plays the browser build in headless Chromium and checks that every screen
// is pixel for pixel the one lumbo4-replay draws after the same keys (typed,
// tapped, or pressed on scripted pads with the focus framed), that
// the page's live region, as the accessibility tree shows it, holds the
// lines the replay says for that screen (--speech) and the canvas's label
// what Scroll Lock would read of it, that
// both ways out end the game with the final screen, and that sound starts
// with the first key and its tones keep their lengths on the audio clock;
// that ?random= is read whole, and a bad list refused with the console's
// line.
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
  'ctrl-break': 'Control+Pause', 'scroll-lock': 'ScrollLock',
};
// Keys that the program never reads: nothing to wait for but what they say.
const UNREAD_KEYS = new Set(['scroll-lock']);
// How long each tone the game plays lasts, in seconds.
const TONE_LENGTHS = { 440: 0.015, 300: 0.020, 700: 0.070 };

// Each step types its keys, then the screen must match the replay's.
const PLAY = [
  { name: 'title', keys: [] },
  { name: 'menu', keys: ['space'] },
  { name: 'menu-read', keys: ['scroll-lock'] },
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
  { name: 'match-read', keys: ['scroll-lock'] },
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
// By pad: navigator.getGamepads replaced by scripted pads before the page
// loads. Each step's pad actions (tap:PAD:BUTTON, down:PAD:BUTTON,
// both:BUTTON on pads 0 and 1 in the same instant, stick:PAD:X:Y,
// noise:PAD:MS, plug:PAD[:raw], unplug:PAD, key:KEY, sleep:MS) must leave
// the screen the replay's after the step's keys, with the focus framed
// round `focus` (a picture point), or nowhere.
const menuEntry = (k) => [100, 160 + 47 * k];
const TURN_PAGE = [500, 450], EXIT_NO = [543, 290], EXIT_YES = [543, 245];
const PAD = [
  { name: 'title', pad: ['plug:0', 'sleep:200'], keys: [], focus: null, waits: false },
  { name: 'menu', pad: ['tap:0:a'], keys: ['space'], focus: menuEntry(0) },
  { name: 'menu-down-2', pad: ['tap:0:down', 'tap:0:down'], keys: [], focus: menuEntry(2) },
  { name: 'menu-after-a-key', pad: ['key:x'], keys: ['x'], focus: null },
  { name: 'menu-pad-again', pad: ['tap:0:up'], keys: [], focus: menuEntry(1) },
  { name: 'rules-1', pad: ['tap:0:up', 'tap:0:a'], keys: ['r'], focus: TURN_PAGE },
  { name: 'rules-2', pad: ['tap:0:right'], keys: ['right'], focus: TURN_PAGE },
  { name: 'rules-1-again', pad: ['tap:0:a'], keys: ['left'], focus: TURN_PAGE },
  { name: 'rules-closed', pad: ['tap:0:b'], keys: ['x'], focus: menuEntry(0) },
  { name: 'match-board', pad: ['tap:0:down', 'tap:0:start', 'tap:0:a'], keys: ['1', 'space'], focus: null },
  // The stick once, well past its dead zone and back.
  { name: 'match-move-1', pad: ['stick:0:-30000:0', 'stick:0:0:0', 'tap:0:a'], keys: ['left', 'space'], focus: null },
  { name: 'match-move-2', pad: ['tap:0:right', 'tap:0:right', 'tap:0:a'], keys: ['right', 'right', 'space'], focus: null },
  { name: 'match-move-3', pad: ['tap:0:left', 'tap:0:a'], keys: ['left', 'space'], focus: null },
  { name: 'match-closed', pad: ['tap:0:left', 'tap:0:a', 'tap:0:a'], keys: ['left', 'space', 'space'], focus: menuEntry(0) },
  { name: 'exit-question', pad: ['tap:0:b'], keys: ['e'], focus: EXIT_NO },
  { name: 'exit-refused', pad: ['tap:0:b'], keys: ['n'], focus: menuEntry(0) },
  { name: 'exit-on-yes', pad: ['tap:0:b', 'tap:0:up'], keys: ['e'], focus: EXIT_YES },
  { name: 'exit', pad: ['tap:0:a'], keys: ['y'], exitCode: 0 },
];
// The faults: none types a key, loses one or stops the game.
const PAD_FAULTS = [
  { name: 'unmapped-at-title', keys: [], focus: null, waits: false,
    pad: ['plug:0', 'plug:1', 'plug:2:raw', 'tap:2:a', 'tap:2:down', 'stick:2:0:32767', 'stick:2:0:0', 'sleep:200'] },
  { name: 'two-pads-at-once', pad: ['tap:0:a', 'both:down'], keys: ['space'], focus: menuEntry(2) },
  { name: 'stick-noise', pad: ['noise:0:1000', 'noise:1:300'], keys: [], focus: menuEntry(2) },
  { name: 'match-board', pad: ['tap:1:up', 'tap:0:a', 'tap:1:a'], keys: ['1', 'space'], focus: null },
  // Pad 0 drops, then holds Right during the drop and is pulled out holding
  // it: its one press waits for the next column choice, nothing follows.
  { name: 'unplugged-during-a-drop', pad: ['tap:0:a', 'down:0:right', 'unplug:0'], keys: ['space', 'right'], focus: null },
  { name: 'nothing-after-the-unplug', pad: ['sleep:1000'], keys: [], focus: null },
  { name: 'plugged-again', pad: ['plug:0', 'tap:0:a'], keys: ['space'], focus: null },
];
// The standard mapping's button numbers.
const PAD_BUTTONS = { a: 0, b: 1, start: 9, up: 12, down: 13, left: 14, right: 15 };
const FRAME_RGB = [0xFF, 0x80, 0x00];  // FOCUS_FRAME_RGB in platform/gamepad.h

// Runs in the page before its scripts: pads the test plugs in and presses.
function scriptedPads() {
  const pads = [null, null, null, null];
  const button = () => ({ pressed: false, touched: false, value: 0 });
  const announce = (type, pad) => window.dispatchEvent(Object.assign(new Event(type), { gamepad: pad }));
  window.scriptedPads = {
    plug(i, mapping) {
      pads[i] = { id: `Lumbo 4 test pad ${i}`, index: i, connected: true, mapping, timestamp: 0,
        buttons: Array.from({ length: 17 }, button), axes: [0, 0, 0, 0] };
      announce('gamepadconnected', pads[i]);
    },
    unplug(i) {
      const pad = pads[i];
      pads[i] = null;
      pad.connected = false;
      announce('gamepaddisconnected', pad);
    },
    set(list, k, pressed) {
      for (const i of list) pads[i].buttons[k] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    },
    stick(i, x, y) { pads[i].axes[0] = x; pads[i].axes[1] = y; },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => pads.slice() });
}

// Offline, after a reload: the title and a match to its end.
const OFFLINE = [PHONE[0], PHONE[1], ...PHONE.slice(6)];

// ?random= read whole: a first value longer than any buffer still leaves
// the second for the CPU's opening (0.7: the CPU begins; 0.9: column 6).
const LONG_LIST = { query: `0.7${'0'.repeat(300)}1,0.9`, random: '0.7,0.9' };
const LONG_LIST_PLAY = [{ name: 'cpu-opening', keys: ['space', '1', 'space'] }];
// Lists the page refuses as a whole, each with the line that says why.
const BAD_LISTS = [
  { query: '0x0.8', why: 'value 1 "0x0.8" is not a number in [0, 1)' },
  { query: '0.7%00,0.9', why: 'value 1 "0.7\\x00" is not a number in [0, 1)' },
  { query: `0.7${'0'.repeat(300)}x`, why: `value 1 "0.7${'0'.repeat(300)}x" is not a number in [0, 1)` },
  { query: '0.5,', why: 'value 2 is empty' },
];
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
function expectedScreens(replay, steps, out, label, random = RANDOM) {
  const tokens = [];
  const files = [];
  for (const step of steps) {
    tokens.push(...step.keys.map((k) => k.replace(/^text:/, '')));
    const file = path.join(out, `${label}-${step.name}.expected.png`);
    files.push(file);
    if (step.exitCode === undefined) tokens.push(`shot:${file}`);
  }
  const last = steps[steps.length - 1];
  const args = ['--seed', SEED, '--random', random];
  if (last.exitCode !== undefined) args.push('--shot', files[files.length - 1]);
  execFileSync(replay, [...args, ...tokens], { stdio: ['ignore', 'ignore', 'inherit'] });
  return files.map((f) => decodePng(fs.readFileSync(f)).rgba);
}

// What the replay says on the screen after each step: the lines since the
// last screen cut them short, and what Scroll Lock would read there (null
// after the game has ended).
function expectedSpeech(replay, steps) {
  const tokens = [];
  const said = (more) => {
    const out = execFileSync(replay, ['--speech', '--seed', SEED, '--random', RANDOM, ...tokens, ...more],
      { stdio: ['ignore', 'pipe', 'inherit'] }).toString();
    const lines = [];
    for (const line of out.split('\n')) {
      const event = line.slice(line.indexOf(' ') + 1);
      if (event === 'hush') lines.length = 0;
      else if (event.startsWith('say ')) lines.push(event.slice(4));
    }
    return lines;
  };
  return steps.map((step) => {
    tokens.push(...step.keys.map((k) => k.replace(/^text:/, '')));
    const lines = said([]);
    const reading = step.exitCode === undefined ? said(['scroll-lock']).slice(lines.length) : null;
    return { lines, label: reading && describe(reading) };
  });
}

// Lines as the canvas's label joins them: a line that ends in its own stop
// needs only a blank after it.
function describe(lines) {
  return lines.reduce((all, line) => (all === '' ? line : all + (/[.?!:;,]$/.test(all) ? ' ' : '. ') + line), '');
}

// The live region and the canvas as the accessibility tree has them.
async function heardOnPage(page, cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const domId = async (id) => {
    const { result } = await cdp.send('Runtime.evaluate', { expression: `document.getElementById('${id}')` });
    const { node } = await cdp.send('DOM.describeNode', { objectId: result.objectId });
    return node.backendNodeId;
  };
  const regionId = await domId('spoken'), canvasId = await domId('screen');
  const region = nodes.find((n) => n.backendDOMNodeId === regionId);
  const canvas = nodes.find((n) => n.backendDOMNodeId === canvasId);
  const text = (n) => n.role?.value === 'StaticText' ? n.name?.value ?? ''
    : (n.childIds ?? []).map((c) => text(byId.get(c))).join('');
  const property = (n, name) => n?.properties?.find((p) => p.name === name)?.value?.value;
  return {
    live: property(region, 'live'),
    lines: region ? (region.childIds ?? []).map((c) => text(byId.get(c))).filter((t) => t !== '') : [],
    role: canvas?.role?.value, label: canvas?.name?.value,
    lang: await page.evaluate(() => document.documentElement.lang),
  };
}

async function checkSpeech(page, cdp, expected, label) {
  let heard = null;
  // What a key sets going is said by the time the program waits again.
  for (let tries = 0; tries < 100; ++tries) {
    heard = await heardOnPage(page, cdp);
    if (JSON.stringify(heard.lines) === JSON.stringify(expected.lines)) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  const lines = heard.live === 'polite' && JSON.stringify(heard.lines) === JSON.stringify(expected.lines);
  check(lines, `${label}: the live region holds the ${expected.lines.length} lines the replay says`,
    lines ? '' : `live ${heard.live}; expected ${JSON.stringify(expected.lines)}, heard ${JSON.stringify(heard.lines)}`);
  if (expected.label !== null) {
    const labelled = heard.role === 'image' && heard.label === expected.label;
    check(labelled, `${label}: the canvas is an image labelled with what it shows`, labelled ? '' :
      `role ${heard.role}, label ${JSON.stringify(heard.label)}, expected ${JSON.stringify(expected.label)}`);
  }
  check(heard.lang === 'it', `${label}: the page stays Italian`, heard.lang);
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
    const c = LumboPicture.source;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

// Taps picture point (x, y): where the page's plan put it in the canvas,
// then through the canvas's box on the page.
async function tapAt(page, x, y) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const b = c.getBoundingClientRect(), p = LumboPicture.plan;
    return { left: b.left, top: b.top, sx: b.width / c.width, sy: b.height / c.height,
      px: p.x, py: p.y, pw: p.width, ph: p.height };
  });
  await page.touchscreen.tap(r.left + (r.px + (x + 0.5) * r.pw / WIDTH) * r.sx,
    r.top + (r.py + (y + 0.5) * r.ph / HEIGHT) * r.sy);
}

async function pressKey(page, cdp, token) {
  const before = (await status(page)).reads;
  if (UNREAD_KEYS.has(token)) {
    await page.keyboard.press(NAMED_KEYS[token]);
    return null;
  }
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

// What the program itself says the page must agree on, asked directly.
const programFacts = (page) => page.evaluate(() =>
  JSON.parse(Module.UTF8ToString(Module._web_page_facts())));

// Whether the page must stop the browser's action for a key, by the rule
// the program's facts state (platform/web/web_page_facts.h).
function stopsBrowser(facts, k) {
  const m = facts.modifiers;
  const bits = (k.ctrl ? m.ctrl : 0) | (k.alt ? m.alt : 0) | (k.shift ? m.shift : 0) | (k.meta ? m.meta : 0);
  if (facts.breakKeys.includes(k.key)) return (bits & facts.breakModifiers) === facts.breakModifiers;
  const named = facts.namedKeys.find((n) => n.key === k.key);
  if (named) return named.stopped;
  return [...k.key].length === 1 && facts.typingModifiers.includes(bits & ~m.shift);
}

// Every keydown of the session as the page left it: whether its browser
// action was stopped.
const watchKeydowns = (page) => page.evaluate(() => {
  window.keydownsSeen = [];
  window.addEventListener('keydown', (e) => window.keydownsSeen.push({
    key: e.key, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey, meta: e.metaKey, stopped: e.defaultPrevented,
  }));
});

// The page judged each key as the program's facts say, and learned them.
async function checkKeydowns(page, label) {
  const facts = await programFacts(page);
  const learned = await page.evaluate(() => LumboPage.facts);
  const same = JSON.stringify(learned) === JSON.stringify(facts);
  check(same, `${label}: the page knows the program's facts`,
    same ? '' : `the page has ${JSON.stringify(learned)}, the program says ${JSON.stringify(facts)}`);
  const seen = await page.evaluate(() => window.keydownsSeen);
  const wrong = seen.filter((k) => k.stopped !== stopsBrowser(facts, k))
    .map((k) => `${k.key}${k.ctrl ? '+ctrl' : ''}${k.alt ? '+alt' : ''} ${k.stopped ? 'stopped' : 'left'}`);
  const kinds = new Set(seen.map((k) => k.stopped));
  check(wrong.length === 0 && kinds.size === 2,
    `${label}: the page stops the browser's action for the keys the program names, and only those`,
    wrong.length ? wrong.join(', ') : `${seen.length} keys, all ${[...kinds].join()}`);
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

// A tone lasts until the program stops it, whatever the delays between,
// also when the page wakes too late from a delay to take back the end it
// put on the audio clock for a beep. Played on the page's sound itself,
// once the game has ended and plays nothing more.
async function checkToneContract(page, label) {
  const r = await page.evaluate(async () => {
    const P = LumboPage, tones = P.status.tones;
    const pause = (ms) => new Promise((done) => setTimeout(done, ms));
    // The records of the last case only (at most 64 are kept).
    const taken = () => tones.splice(0).map(([hz, t]) => [hz, t]);
    const program = performance.now() + 100000;  // any program time: the first tone anchors
    // On, two delays, off.
    taken();
    P.tone(440, program);
    P.toneMayEnd(program + 15);
    P.toneGoesOn();
    P.toneMayEnd(program + 30);
    P.toneGoesOn();
    P.tone(0, program + 30);
    const twoDelays = taken();
    // On, a delay the page wakes from too late, on again, then off.
    await pause(100);
    const late = program + 1000;
    P.tone(700, late);
    P.toneMayEnd(late + 15);
    await pause(120);
    P.toneGoesOn();
    await pause(120);
    const levelAfterLateDelay = P.status.level;
    P.tone(0, late + 255);
    await pause(120);
    return { twoDelays, lateDelay: taken(), levelAfterLateDelay, levelAtEnd: P.status.level };
  });
  const [on, off] = r.twoDelays;
  check(r.twoDelays.length === 2 && on[0] === 440 && off[0] === 0 && Math.abs(off[1] - on[1] - 0.030) < 1e-6,
    `${label}: a tone lasts over two delays until it is stopped`, `scheduled ${JSON.stringify(r.twoDelays)}`);
  check(r.levelAfterLateDelay > 0 && r.levelAtEnd === 0 && r.lateDelay.length === 4 &&
    r.lateDelay[2][0] === 700,
    `${label}: after a delay the page woke from too late, the tone sounds again until it is stopped`,
    JSON.stringify(r));
}

async function play(browser, url, steps, expected, label, out, firstKeyChecks, page = null, speech = null) {
  page ??= await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await page.context().newCDPSession(page);
  if (url) await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  if (firstKeyChecks) check((await status(page)).audio === 'none', 'no sound before the first key');
  await watchKeydowns(page);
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
      if (UNREAD_KEYS.has(key)) {
        await pressKey(page, cdp, key);
        continue;
      }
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
    if (speech) await checkSpeech(page, cdp, speech[n], `${label}-${step.name}`);
  }
  if (firstKeyChecks || busy) checkToneLengths((await status(page)).tones, label + (busy ? ' (main thread busy)' : ''));
  if (firstKeyChecks) await checkKeydowns(page, label);
  if (firstKeyChecks) await checkToneContract(page, label);
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  if (label !== 'phone') await page.close();
  return page;
}

// The page's ?random= lists: a long one played whole, bad ones refused with
// the console's line (and the game still starting).
async function checkRandomLists(browser, url, replay, out) {
  const page = await browser.newPage();
  await page.goto(`${url}?random=${LONG_LIST.query}&seed=${SEED}`);
  await play(browser, null, LONG_LIST_PLAY,
    expectedScreens(replay, LONG_LIST_PLAY, out, 'long-list', LONG_LIST.random), 'long-list', out, false, page);
  for (const bad of BAD_LISTS) {
    const page = await browser.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await page.goto(`${url}?random=${bad.query}&seed=${SEED}`);
    await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
    const line = `lumbo4: ?random= ignored: ${bad.why}`;
    const refused = warnings.includes(line);
    check(refused, `?random=${bad.query.slice(0, 20)}${bad.query.length > 20 ? '...' : ''} refused with its line`,
      refused ? '' : `the console said ${JSON.stringify(warnings).slice(0, 300)}`);
    await page.close();
  }
}

// Waits until the page has reported what the pads did to the program.
async function reported(page, change) {
  const before = await page.evaluate(() => LumboPad.status.reports);
  await page.evaluate(change);
  await page.waitForFunction((r) => LumboPad.status.reports > r, before, { polling: 5, timeout: KEY_TIMEOUT_MS });
}

async function padAction(page, cdp, action) {
  const [verb, a, b, c] = action.split(':');
  if (verb === 'plug') {
    await reported(page, `scriptedPads.plug(${a}, ${JSON.stringify(b === 'raw' ? '' : 'standard')})`);
  } else if (verb === 'unplug') {
    await reported(page, `scriptedPads.unplug(${a})`);
  } else if (verb === 'tap' || verb === 'both' || verb === 'down') {
    const pads = verb === 'both' ? '[0, 1]' : `[${a}]`;
    const k = PAD_BUTTONS[verb === 'both' ? a : b];
    await reported(page, `scriptedPads.set(${pads}, ${k}, true)`);
    if (verb !== 'down') await reported(page, `scriptedPads.set(${pads}, ${k}, false)`);
  } else if (verb === 'stick') {
    await reported(page, `scriptedPads.stick(${a}, ${Number(b) / 32767}, ${Number(c) / 32767})`);
  } else if (verb === 'noise') {
    // Inside the dead zone (platform/pad_hold.h) by a margin, 200 times a second.
    await page.evaluate(([i, ms]) => new Promise((done) => {
      const t = performance.now();
      const shake = setInterval(() => {
        const at = () => (Math.random() * 2 - 1) * 0.45;
        scriptedPads.stick(i, at(), at());
        if (performance.now() - t >= ms) {
          clearInterval(shake);
          scriptedPads.stick(i, 0, 0);
          setTimeout(done, 50);
        }
      }, 5);
    }), [Number(a), Number(b)]);
  } else if (verb === 'key') {
    await pressKey(page, cdp, a);
  } else if (verb === 'sleep') {
    await new Promise((done) => setTimeout(done, Number(a)));
  } else {
    throw new Error(`no pad action '${action}'`);
  }
}

// The focus frame on the canvas: how many pixels of its colour, and
// whether they surround picture point `at` within one target's height.
async function checkFocus(page, at, label) {
  const f = await page.evaluate((rgb) => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0, left = Infinity, top = Infinity, right = -1, bottom = -1;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] !== rgb[0] || d[i + 1] !== rgb[1] || d[i + 2] !== rgb[2]) continue;
      const x = (i / 4) % c.width, y = Math.floor(i / 4 / c.width);
      ++n;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
    return { n, left, top, right, bottom, plan: LumboPicture.plan };
  }, FRAME_RGB);
  if (at === null) return check(f.n === 0, `${label}: no focus frame`, `${f.n} pixels of its colour`);
  const x = f.plan.x + (at[0] + 0.5) * f.plan.width / WIDTH, y = f.plan.y + (at[1] + 0.5) * f.plan.height / HEIGHT;
  const round = f.n > 0 && x > f.left && x < f.right && y > f.top && y < f.bottom &&
    (f.bottom - f.top) < 100 * f.plan.height / HEIGHT;
  check(round, `${label}: the focus framed round (${at})`,
    `${f.n} pixels from (${f.left}, ${f.top}) to (${f.right}, ${f.bottom}); the point at (${x}, ${y})`);
}

async function playPad(browser, url, steps, expected, label, out) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.addInitScript(scriptedPads);
  const cdp = await page.context().newCDPSession(page);
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  for (const [n, step] of steps.entries()) {
    for (const action of step.pad) await padAction(page, cdp, action);
    // Every input taken before the program began to wait again (or it ended).
    if (step.waits !== false) {
      await page.waitForFunction(() => {
        const s = LumboPage.status;
        return s.ended || (s.idle && s.inputsAtWait === s.inputs);
      }, null, { polling: 10, timeout: KEY_TIMEOUT_MS });
    }
    const s = await status(page);
    if (step.exitCode !== undefined) {
      check(s.ended && s.exitCode === step.exitCode, `${label}-${step.name}: the game ends with code ${step.exitCode}`,
        `ended ${s.ended}, code ${s.exitCode}`);
      continue;
    }
    compareScreen(await canvasPixels(page), expected[n], `${label}-${step.name}`, out);
    await checkFocus(page, step.focus, `${label}-${step.name}`);
  }
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  await page.close();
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
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.frames > 0 && LumboPage.status.looks > 0, null,
    { timeout: KEY_TIMEOUT_MS });
  figures.push(`${size.name}: first picture ${Date.now() - started} ms after loading began`);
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
      const fills = p.width === l.canvasWidth || p.height === l.canvasHeight;
      check(fills && Math.abs(3 * p.width - 4 * p.height) < 4,
        `${size.name}: the picture fills the page at 4:3`,
        `${p.width} x ${p.height} in ${l.canvasWidth} x ${l.canvasHeight}`);
      const exact = p.width === p.whole * WIDTH && p.height === p.whole * HEIGHT;
      check(p.whole === size.whole && exact === Boolean(size.exact),
        `${size.name}: first enlarged ${size.whole} x${size.exact ? ', nothing left to fit' : ', then fitted'}`,
        `whole ${p.whole}, ${p.width} x ${p.height}`);
      if (!p.older) check(p.exact === exact, `${size.name}: the program's exact agrees with the plan`, `${p.exact}`);
    }
    if (size.exact) compareEnlarged(shot, at, size.whole, expected[PLAY.indexOf(step)], label);
    else if (LINES[name]) checkLines(shot, at, expected[PLAY.indexOf(step)], LINES[name], size, label, figures);
  }
  check(errors.length === 0, `${size.name}: no errors on the page`, errors.join(' / '));
  await context.close();
}

// The sound button: off is remembered across a reload, and on again.
async function checkSoundButton(browser, url) {
  const page = await browser.newPage();
  await page.goto(`${url}?random=${RANDOM}&seed=${SEED}`);
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  const state = () => page.evaluate(() => ({
    sound: LumboPage.status.sound, stored: localStorage.getItem('lumbo4.sound'),
    pressed: document.getElementById('sound').getAttribute('aria-pressed'),
  }));
  let s = await state();
  check(s.sound === true && s.pressed === 'true', 'the sound is on at a first visit', JSON.stringify(s));
  await page.click('#sound');
  s = await state();
  check(s.sound === false && s.stored === 'off' && s.pressed === 'false', 'the button turns the sound off',
    JSON.stringify(s));
  await page.reload();
  await page.waitForFunction(() => LumboPage.status.looks > 0, null, { timeout: KEY_TIMEOUT_MS });
  s = await state();
  check(s.sound === false, 'the sound stays off after a reload', JSON.stringify(s));
  await page.click('#sound');
  s = await state();
  check(s.sound === true && s.stored === 'on', 'the button turns it on again', JSON.stringify(s));
  await page.close();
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
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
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
      await play(browser, server.url, PLAY, expectedPlay, 'play', out, true, null, expectedSpeech(replay, PLAY));
      await play(browser, server.url, LEAVE, expectedLeave, 'leave', out, false, null, expectedSpeech(replay, LEAVE));
      await checkRandomLists(browser, server.url, replay, out);
      await playPad(browser, server.url, PAD, expectedScreens(replay, PAD, out, 'pad'), 'pad', out);
      await playPad(browser, server.url, PAD_FAULTS, expectedScreens(replay, PAD_FAULTS, out, 'pad-faults'),
        'pad-faults', out);
    }
    for (const size of SIZES) await showAt(browser, server.url, size, expectedPlay, out, figures);
    if (!sizesOnly) await checkSoundButton(browser, server.url);
    if (!sizesOnly) {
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
