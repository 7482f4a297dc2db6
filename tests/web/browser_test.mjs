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
// others. Then the slow phone: a whole match by taps with the CPU slowed
// four times, each new picture in budget, no long task from drawing, few
// late frames; the touch page's layout and taps beside a key; a first
// visit's downloads, a new build's, and the first picture on a slow line.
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
    // CSS pixels a device pixel of the picture (the canvas may hold fewer).
    return { left: b.left, top: b.top, sx: b.width / p.outWidth, sy: b.height / p.outHeight,
      px: p.x, py: p.y, pw: p.width, ph: p.height };
  });
  const at = [r.left + (r.px + (x + 0.5) * r.pw / WIDTH) * r.sx, r.top + (r.py + (y + 0.5) * r.ph / HEIGHT) * r.sy];
  if (page.lumbo4Clicks) await page.mouse.click(...at);
  else await page.touchscreen.tap(...at);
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
    const lateDelay = taken(), levelAtEnd = P.status.level;
    // The sound button turned off: silent at once, also where the tone was
    // to sound again just ahead, and where it sounds again afterwards.
    const button = document.getElementById('sound');
    const quiet = late + 2000;
    P.tone(300, quiet);
    P.toneMayEnd(quiet + 15);
    await pause(120);
    P.toneGoesOn();
    button.click();
    await pause(120);
    const levelOffAhead = P.status.level;
    const again = quiet + 1000;
    P.tone(300, again);
    P.toneMayEnd(again + 15);
    await pause(120);
    P.toneGoesOn();
    await pause(120);
    const levelOffAfterLateDelay = P.status.level;
    P.tone(0, again + 255);
    button.click();
    return { twoDelays, lateDelay, levelAfterLateDelay, levelAtEnd, levelOffAhead, levelOffAfterLateDelay,
      soundOnAgain: P.status.sound };
  });
  const [on, off] = r.twoDelays;
  check(r.twoDelays.length === 2 && on[0] === 440 && off[0] === 0 && Math.abs(off[1] - on[1] - 0.030) < 1e-6,
    `${label}: a tone lasts over two delays until it is stopped`, `scheduled ${JSON.stringify(r.twoDelays)}`);
  check(r.levelAfterLateDelay > 0 && r.levelAtEnd === 0 && r.lateDelay.length === 4 &&
    r.lateDelay[2][0] === 700,
    `${label}: after a delay the page woke from too late, the tone sounds again until it is stopped`,
    JSON.stringify(r));
  check(r.levelOffAhead === 0 && r.levelOffAfterLateDelay === 0 && r.soundOnAgain === true,
    `${label}: with the sound turned off no tone is heard, also one scheduled just ahead or sounding again after a late delay`,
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

// The focus frame over the picture, on the page as shown: how many pixels
// of its colour, and whether they surround picture point `at` within one
// target's height.
async function checkFocus(page, at, label) {
  const l = await layout(page);
  const shot = decodePng(await page.screenshot());
  let n = 0, left = Infinity, top = Infinity, right = -1, bottom = -1;
  for (let i = 0; i < shot.width * shot.height; ++i) {
    const p = 4 * i;
    if (shot.rgba[p] !== FRAME_RGB[0] || shot.rgba[p + 1] !== FRAME_RGB[1] || shot.rgba[p + 2] !== FRAME_RGB[2]) continue;
    const x = i % shot.width, y = Math.floor(i / shot.width);
    ++n;
    left = Math.min(left, x); right = Math.max(right, x);
    top = Math.min(top, y); bottom = Math.max(bottom, y);
  }
  if (at === null) return check(n === 0, `${label}: no focus frame`, `${n} pixels of its colour`);
  const p = l.plan;
  const x = l.left + p.x + (at[0] + 0.5) * p.width / WIDTH, y = l.top + p.y + (at[1] + 0.5) * p.height / HEIGHT;
  const round = n > 0 && x > left && x < right && y > top && y < bottom && (bottom - top) < 100 * p.height / HEIGHT;
  check(round, `${label}: the focus framed round (${at})`,
    `${n} pixels from (${left}, ${top}) to (${right}, ${bottom}); the point at (${x}, ${y})`);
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
    // (An older build, with no LumboPicture, is taken as it comes.)
    await page.waitForFunction(() => typeof LumboPicture === 'undefined' || (LumboPicture.plan && LumboPicture.settled),
      null, { timeout: 5000 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const l = await layout(page);
    const file = path.join(out, `${label}.png`);
    const png = await page.screenshot({ path: file });
    const shot = decodePng(png);
    const p = l.plan;
    const at = { x: l.left + p.x, y: l.top + p.y, width: p.width, height: p.height };
    figures.push(`${label}: picture ${p.width} x ${p.height} at (${at.x}, ${at.y}) on ${shot.width} x ${shot.height}, whole ${p.whole}, fitted by ${p.fit ?? 'the page'}`);

    if (n === 0) {
      check(!l.scrolls, `${size.name}: no scroll bars`);
      check(!size.full || l.full, `${size.name}: in full screen`);
      // The canvas is the picture on the page; it holds the whole multiple
      // for the browser to fit, or the picture as shown, fitted by the page.
      const held = p.fit === 'area' ? [p.width, p.height] : [p.whole * WIDTH, p.whole * HEIGHT];
      check(Math.abs(p.width - l.boxWidth) < 1 && Math.abs(p.height - l.boxHeight) < 1 &&
        l.canvasWidth === held[0] && l.canvasHeight === held[1],
        `${size.name}: the canvas is the picture, holding ${held[0]} x ${held[1]}`,
        `${l.canvasWidth} x ${l.canvasHeight} shown ${l.boxWidth} x ${l.boxHeight}`);
      const fills = p.width === l.areaWidth || p.height === l.areaHeight;
      check(fills && Math.abs(3 * p.width - 4 * p.height) < 4,
        `${size.name}: the picture fills the page at 4:3`,
        `${p.width} x ${p.height} in ${l.areaWidth} x ${l.areaHeight}`);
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
const DRAW_BUDGET_MS = 8, LATE_FRAME_MS = 34, MOST_LATE_FRAMES = 5, LONG_TASK_MS = 50;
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
    figures.push(`${label}-${name}: picture ${at.width} x ${at.height} at (${at.x}, ${at.y}), whole ${l.plan.whole}, fitted by ${l.plan.fit}`);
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
    reads: LumboPage.status.reads,
  }), start);
  compareScreen(await canvasPixels(page), matchEnd.screen, `${label}: the match by taps ends at the menu`, out);
  // The menu waits: a picture that does not change is not drawn again.
  const idle = await page.evaluate(() => new Promise((done) => {
    const n = LumboPicture.draws.length;
    setTimeout(() => done(LumboPicture.draws.length - n), 1000);
  }));
  check(idle === 0, `${label}: nothing drawn while the picture stays the same`, `${idle} pictures in a second`);
  check(errors.length === 0, `${label}: no errors on the page`, errors.join(' / '));
  await context.close();

  // A picture's cost: the main thread's time from drawing it to the end of
  // the frame that shows it (the browser's own work of that frame too).
  const costs = w.draws.filter((d) => d.rendered !== null).map((d) => d.rendered - d.drawn);
  const drawing = w.draws.map((d) => d.ms);
  // A long task from drawing: one that holds a picture's frame, which
  // without it would not have been long.
  const frameIn = (t, d) => w.draws.filter((x) => x.drawn >= t && x.drawn < t + d)
    .reduce((sum, x) => sum + Math.min(t + d, x.rendered ?? x.drawn + x.ms) - x.drawn, 0);
  const fromDrawing = w.longTasks.filter(([t, d]) => d - frameIn(t, d) < LONG_TASK_MS);
  const gaps = w.frames.slice(1).map((t, i) => t - w.frames[i]);
  const late = gaps.filter((g) => g > LATE_FRAME_MS);
  const lag = w.draws.map((d) => d.drawn - d.shown);
  const answers = w.presses.flatMap((t) => w.draws.filter((d) => d.drawn >= t).slice(0, 1)
    .map((d) => d.drawn + d.ms - t));
  figures.push(`${label} at CPU ${CPU_SLOWDOWN}x: ${costs.length} pictures in ${ms(end - start)}, ` +
    `cost median ${ms(median(costs))}, longest ${ms(Math.max(...costs))} (the page's drawing alone ${ms(median(drawing))}, ${ms(Math.max(...drawing))}); ` +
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
  // In step with the game's clock: every picture drawn in the first frame
  // after the game showed it (a frame the browser itself was late for is
  // counted by the gaps above). The frame that draws it counts as one
  // between showing and drawing: its time stamp is the frame's start.
  const framesBetween = w.draws.map((d) => w.frames.filter((t) => t > d.shown && t < d.drawn).length);
  const behind = framesBetween.filter((n) => n > 1).length;
  check(behind === 0, `${label}: every picture drawn in the first frame after the game showed it`,
    `${behind} pictures later; shown to drawn longest ${ms(Math.max(...lag))}`);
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
