// The browser test of the web build (make web-test): Debian's Chromium, driven by
// playwright-core, plays the page that platform/web/serve.mjs serves on the loopback
// address, and writes a screenshot of every step into DL_WEB_SHOTS (build/web-test).
// The page answers questions about the running game through the calls of
// platform/web/WebQueries.h: the state JSON of the headless runner's state files, and the
// canvas-point centre of a named node, which the test turns into page coordinates.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../platform/web/serve.mjs';
import { kDesign, findChromium, designToPage, nodeCentreOf, kChromiumArgs, drawStrokeOn } from './browser-support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const kBuild = resolve(process.env.DL_WEB_BUILD || join(here, '../../build/web'));
const kShots = resolve(process.env.DL_WEB_SHOTS || join(here, '../../build/web-test'));
// A window of another shape than the design: the canvas must be scaled to fit it.
const kWindow = { width: 1280, height: 800 };


let server, url, requests, served, browser, context, page, profile;
const consoleLines = [];
let shotNumber = 0;

async function shot(name) {
  shotNumber += 1;
  const file = join(kShots, `${String(shotNumber).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

async function until(what, probe, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}\n--- page log (last 30 lines) ---\n${consoleLines.slice(-30).join('\n')}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

const gameState = () => page.evaluate(() => JSON.parse(Module.ccall('dl_state', 'string', [], [])));
// 0 while the page is still loading, or reloading (the service worker's first visit).
const framesOf = (p) => p.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('dl_frames', 'number', [], []) : 0))
  .catch(() => 0);
const frames = () => framesOf(page);
const drawnFrames = () => page.evaluate(() => Module.ccall('dl_drawn_frames', 'number', [], []));
const sceneLayers = async () => ((await gameState()).scene || []).join(' ');

const toPage = (x, y) => designToPage(page, x, y);

const nodeCentre = (name) => nodeCentreOf(page, name);

// Taps with a finger (touch events), held for a few frames like a child's tap.
async function tapNode(name) {
  const at = await until(`the node "${name}" to show`, () => nodeCentre(name));
  const p = await toPage(at.x, at.y);
  await page.touchscreen.tap(p.x, p.y);
  return at;
}

// Clicks with the mouse: down, a few frames, up.
async function clickNode(name) {
  const at = await until(`the node "${name}" to show`, () => nodeCentre(name));
  const p = await toPage(at.x, at.y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
  return at;
}

const drawStroke = (points) => drawStrokeOn(page, points, 6);

before(async () => {
  // Only this run's screenshots: a step added or removed renumbers the ones after it.
  rmSync(kShots, { recursive: true, force: true });
  mkdirSync(kShots, { recursive: true });
  // A plain static host, as most people publish a page: no isolation headers.
  ({ server, url, requests, served } = await startServer({ root: kBuild, isolation: false }));
  profile = mkdtempSync(join(tmpdir(), 'dl-web-test-'));
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: kChromiumArgs,
  });
  context = await browser.newContext({ viewport: kWindow, hasTouch: true });
  page = await context.newPage();
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push(`page error: ${e.message}`));
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test('the page loads the game from a plain static host, showing its progress, scaled to fit the window', async () => {
  await page.goto(url);
  await until('the first frames', async () => (await frames()) > 5, 60000);
  // The service worker made the page cross-origin isolated (the worker threads need it).
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  const seen = await page.evaluate(() => dlLoad.seen);
  assert.ok(seen.some((share) => share > 0 && share < 1), `progress shown on the way: ${seen.slice(0, 8).join(' ')}`);
  assert.equal(Math.max(...seen), 1, 'the bar reaches its end');
  assert.equal(await page.locator('#loading').isVisible(), false, 'the progress goes once the game runs');
  assert.equal(await page.title(), 'Drawing Lessons');
  const state = await gameState();
  assert.deepEqual(state.stage.designSize, [kDesign.width, kDesign.height]);
  // The canvas keeps the design's shape, as large as the window allows, centred.
  const box = await page.locator('#canvas').boundingBox();
  const scale = Math.min(kWindow.width / kDesign.width, kWindow.height / kDesign.height);
  assert.ok(Math.abs(box.width - kDesign.width * scale) <= 1, `canvas width ${box.width}`);
  assert.ok(Math.abs(box.height - kDesign.height * scale) <= 1, `canvas height ${box.height}`);
  assert.ok(Math.abs(box.x + box.width / 2 - kWindow.width / 2) <= 1, 'canvas centred across');
  assert.ok(Math.abs(box.y + box.height / 2 - kWindow.height / 2) <= 1, 'canvas centred down');
  // Its drawing buffer is the shown size (times the device pixel ratio, 1 here), not 1136 x 640.
  await until('the drawing buffer to follow the shown size', () =>
    page.evaluate(([w]) => Math.abs(document.getElementById('canvas').width - w) <= 1, [box.width]), 5000);
  assert.equal((await gameState()).stage.frameSize[0], Math.floor(box.width));
  await shot('logo');
});

test('the logo hands over to the main menu, which draws no frame while still', async () => {
  await until('the main menu', async () => (await sceneLayers()).includes('PlayGameLayer'), 30000);
  await until('the menu buttons', () => nodeCentre('4'));
  await page.waitForTimeout(1500);
  await shot('menu');
  const ticked = await frames(), drawn = await drawnFrames();
  await page.waitForTimeout(1000);
  assert.ok((await frames()) > ticked + 20, 'the game goes on ticking');
  assert.equal(await drawnFrames(), drawn, 'a still menu draws nothing for a second');
});

test('audio starts on the first tap', async () => {
  // SDL opened its audio device at launch. A user's browser holds it suspended until the
  // first tap; headless Chromium runs every AudioContext at once whatever its autoplay
  // policy, so the test suspends it first, as a user's browser would have it.
  const before = await page.evaluate(async () => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return 'no audio context';
    await ctx.suspend();
    return ctx.state;
  });
  assert.equal(before, 'suspended');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended', 'no sound before the first tap');
  // A tap on the menu's empty sky, which no button takes.
  const p = await toPage(568, 560);
  await page.touchscreen.tap(p.x, p.y);
  await until('the audio to run', async () =>
    (await page.evaluate(() => Module.SDL2.audioContext.state)) === 'running', 5000);
  assert.ok((await sceneLayers()).includes('PlayGameLayer'), 'the tap changed no screen');
});

test('Escape is Back: the menu asks before it closes, Escape again keeps it', async () => {
  assert.equal(await nodeCentre('Yes'), null, 'no exit dialog before Back');
  await page.keyboard.press('Escape');
  await until('the exit dialog', () => nodeCentre('Yes'), 5000);
  await page.waitForTimeout(300);
  await shot('menu-exit-dialog');
  await page.keyboard.press('Escape');
  await until('the exit dialog to close', async () => (await nodeCentre('Yes')) === null, 5000);
  assert.ok((await sceneLayers()).includes('PlayGameLayer'), 'still on the menu');
});

test('"Learn" leads to the picture selector, and a picture to its lesson', async () => {
  await tapNode('1');
  await until('the picture selector', async () => (await sceneLayers()).includes('SwitchDemoGames'));
  await page.waitForTimeout(500);
  await shot('selector');
  // The first picture of tab "1" (its card's centre in the first column).
  const p = await toPage(210, 415);
  await page.touchscreen.tap(p.x, p.y);
  await until('the lesson screen', async () => (await sceneLayers()).includes('PresentationModeAndFollowDrawing'), 10000);
  assert.ok(!(await sceneLayers()).includes('SwitchDemoGames'), 'the lesson screen replaced the selector');
  // The demonstration draws the picture stroke by stroke: the drawing area changes.
  const a = await toPage(300, 600), b = await toPage(1000, 40);
  const area = { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y };
  await page.waitForTimeout(800);
  const early = await page.screenshot({ clip: area });
  await page.waitForTimeout(1500);
  const later = await page.screenshot({ clip: area });
  assert.ok(!early.equals(later), 'the demonstration drew nothing in 1.5 s');
  await shot('lesson');
  await tapNode('Home');
  await until('the selector again', async () => (await sceneLayers()).includes('SwitchDemoGames'));
  await tapNode('Home');
  await until('the main menu again', async () => (await sceneLayers()).includes('PlayGameLayer'));
});

test('a drawing on the free board is saved into the browser storage', async () => {
  // A settings write first: the sound switch goes off.
  await tapNode('soundsOn_Off');
  await until('the sound setting', async () => (await gameState()).settings.soundsOn_Off === false, 5000);
  await clickNode('4');
  await until('the free drawing board', async () => (await sceneLayers()).includes('DrawGames'));
  await page.waitForTimeout(300);
  // A house-like shape in two mouse strokes and a finger stroke.
  await drawStroke([[380, 200], [380, 380], [560, 480], [740, 380], [740, 200], [380, 200]]);
  await drawStroke([[520, 200], [520, 300], [600, 300], [600, 200]]);
  const a = await toPage(420, 440), b = await toPage(470, 520);
  await page.touchscreen.tap(a.x, a.y);
  await page.mouse.move(b.x, b.y);
  await shot('board-drawn');
  const syncsBefore = await page.evaluate(() => Module.dlFiles.syncs);
  await tapNode('Save');
  const state = await until('the saved picture', async () => {
    const s = await gameState();
    return s.files.some((f) => f.name === '1.png') ? s : null;
  }, 10000);
  assert.equal(state.settings.saveDraw, 1);
  await until('the storage sync after the save', () =>
    page.evaluate((n) => Module.dlFiles.syncs > n && !Module.dlFiles.busy && !Module.dlFiles.failed, syncsBefore), 10000);
  await page.waitForTimeout(300);
  await shot('board-saved');
});

test('after a reload the gallery shows the drawing', async () => {
  await page.reload();
  await until('the first frames after the reload', async () => (await frames()) > 5, 60000);
  await until('the main menu', async () => (await sceneLayers()).includes('PlayGameLayer'), 30000);
  const state = await gameState();
  assert.deepEqual(state.files.filter((f) => f.name.endsWith('.png')).map((f) => f.name), ['1.png']);
  assert.equal(state.settings.saveDraw, 1, 'the settings came back too');
  assert.equal(state.settings.soundsOn_Off, false);
  await tapNode('OpenSavePng');
  await until('the gallery', async () => (await sceneLayers()).includes('ScreenshotShows'));
  await until('the saved picture on its page', () => nodeCentre('namePathPng'), 10000);
  await page.waitForTimeout(800);
  await shot('gallery-after-reload');
});

test('behind the grown-ups\' check, the gallery\'s export downloads the drawing as a PNG file', async () => {
  await tapNode('exportPage');
  const hold = await until('the grown-ups\' check', () => nodeCentre('hold'), 5000);
  const p = await toPage(hold.x, hold.y);
  const download = page.waitForEvent('download', { timeout: 15000 });
  // Held for more than the check's 3 seconds.
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(3600);
  await page.mouse.up();
  const file = await download;
  assert.match(file.suggestedFilename(), /\.png$/);
  const saved = join(kShots, file.suggestedFilename());
  await file.saveAs(saved);
  const head = readFileSync(saved).subarray(0, 8).toString('hex');
  assert.equal(head, '89504e470d0a1a0a', 'a PNG file');
  await page.waitForTimeout(300);
  await shot('gallery-exported');
});

// Every download pack beyond the first (build/web/packs), as the page asks for them.
const kPackFiles = readdirSync(join(kBuild, 'packs')).map((f) => `/packs/${f}`);
const kPackNames = ['menu', 'selector', 'screens', ...[1, 2, 3, 4, 5, 6].map((n) => `lesson-classification${n}`), 'font'];
const packsReady = (p) => p.evaluate((names) => typeof Module !== 'undefined' && !!Module.dlPacks &&
  names.every((n) => Module.dlPacks.ready(n)), kPackNames).catch(() => false);

test('a later visit downloads none of the game\'s files again', async (t) => {
  const game = ['/drawing-lessons.html', '/drawing-lessons.js', '/drawing-lessons.wasm', '/drawing-lessons.data',
    '/drawing-lessons.worker.js', ...kPackFiles];
  assert.equal(kPackFiles.length, 2 * kPackNames.length, `the packs: ${kPackFiles.join(' ')}`);
  // Every file has been fetched once, by the first visit.
  for (const f of game) assert.ok(requests.includes(f), `${f} was fetched on the first visit`);
  t.diagnostic(`the first visit: ${served.reduce((sum, f) => sum + f.bytes, 0)} bytes from the server (every pack in)`);
  const before = requests.length, servedBefore = served.length;
  const later = await context.newPage();
  later.on('console', (m) => consoleLines.push(m.text()));
  await later.goto(url + 'drawing-lessons.html');
  await until('the first frames of the later visit', async () => (await framesOf(later)) > 5, 60000);
  // The logo hands over to the menu, behind which every pack comes again, from the cache.
  await until('every pack on the later visit', () => packsReady(later), 30000);
  const asked = requests.slice(before).map((p) => p.replace(/\?.*/, ''));
  const again = asked.filter((p) => game.includes(p));
  assert.deepEqual(again, [], `fetched again: ${asked.join(' ')}`);
  const second = served.slice(servedBefore);
  t.diagnostic(`the later visit: ${second.reduce((sum, f) => sum + f.bytes, 0)} bytes from the server (${second.map((f) => f.path).join(' ')})`);
  await later.close();
});

test('offline, a reload still starts the game', async () => {
  await context.setOffline(true);
  try {
    await page.reload();
    await until('the first frames offline', async () => (await frames()) > 5, 60000);
    await until('the main menu offline', async () => (await sceneLayers()).includes('PlayGameLayer'), 30000);
    await shot('offline-menu');
    // Every pack was kept by the first visit: all of them come in offline too, and a
    // category opens on its lesson.
    await until('every pack offline', () => packsReady(page), 30000);
    assert.deepEqual(await page.evaluate(() => Module.dlPacks.log.filter((l) => l.startsWith('failed'))), []);
    await tapNode('1');
    await until('the picture selector offline', async () => (await sceneLayers()).includes('SwitchDemoGames'));
    await page.waitForTimeout(500);
    const p = await toPage(210, 415);
    await page.touchscreen.tap(p.x, p.y);
    await until('the lesson screen offline', async () => (await sceneLayers()).includes('PresentationModeAndFollowDrawing'), 10000);
  } finally {
    await context.setOffline(false);
  }
});

test('a phone held upright is asked to turn; held sideways the game fills the screen\'s height', async () => {
  for (const [name, viewport, upright] of [['portrait', { width: 390, height: 844 }, true],
    ['landscape', { width: 844, height: 390 }, false]]) {
    const phone = await browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    const p = await phone.newPage();
    await p.goto(url);
    await until(`the first frames on the ${name} phone`, async () => (await framesOf(p)) > 5, 60000);
    assert.equal(await p.locator('#turn').isVisible(), upright, `${name}: the turn picture`);
    if (!upright) {
      const box = await p.locator('#canvas').boundingBox();
      assert.ok(Math.abs(box.height - viewport.height) <= 1, `canvas height ${box.height}`);
    }
    await p.screenshot({ path: join(kShots, `phone-${name}.png`) });
    await phone.close();
  }
});

test('behind a host that sends the isolation headers the game starts at once', async () => {
  const isolating = await startServer({ root: kBuild });
  const fresh = await browser.newContext({ viewport: kWindow });
  try {
    const p = await fresh.newPage();
    await p.goto(isolating.url);
    assert.equal(await p.evaluate(() => self.crossOriginIsolated), true);
    await until('the first frames', async () => (await framesOf(p)) > 5, 60000);
    assert.equal(await p.evaluate(() => dlLoad.reloaded), false, 'no reload needed');
  } finally {
    await fresh.close();
    isolating.server.close();
  }
});

test('no screen of the whole visit missed a file (each screen opened once its pack was in)', () => {
  const missing = consoleLines.filter((l) =>
    /picture not found|sound not found|atlas not found|does not exist|cannot be loaded|cannot (read|load) line/.test(l));
  assert.deepEqual(missing, []);
  assert.ok(consoleLines.some((l) => /^web: the pack "lesson-classification1" is in/.test(l)), 'the packs came in');
});
