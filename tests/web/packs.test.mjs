// The browser build's download packs (platform/web/packs.mjs makes them, shell-pre.js
// downloads them, platform/web/WebPacks.cpp opens a screen once its packs are in): the
// first visit at 20 Mbit/s and 40 ms of latency (Chromium's network throttling), a lesson
// pack held back while its lesson is opened, and a pack whose download fails. These pages
// run without the service worker (a host that sends the isolation headers itself), so that
// every file comes from the server and the test can hold or break one; the service
// worker's cache is tested in game.test.mjs. Screenshots go to DL_WEB_SHOTS as packs-*.png.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../platform/web/serve.mjs';
import { findChromium, designToPage, nodeCentreOf, kChromiumArgs } from './browser-support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const kBuild = resolve(process.env.DL_WEB_BUILD || join(here, '../../build/web'));
const kShots = resolve(process.env.DL_WEB_SHOTS || join(here, '../../build/web-test'));
const kWindow = { width: 1280, height: 800 };
// 20 Mbit/s down and up, 40 ms of latency.
const kThrottle = { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 };
const kFirstVisitLimit = 3e6;  // bytes before the menu can be touched
const kLessonPacks = [1, 2, 3, 4, 5, 6].map((n) => `lesson-classification${n}`);
const kPacks = ['menu', 'selector', 'screens', ...kLessonPacks, 'font'];


let browser, server;

before(async () => {
  mkdirSync(kShots, { recursive: true });
  server = await startServer({ root: kBuild });
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: kChromiumArgs,
  });
});

after(async () => {
  await browser?.close();
  server?.server.close();
});

// A fresh browser profile without the service worker, its page, and the page's log.
async function openPage(query = '') {
  const context = await browser.newContext({ viewport: kWindow, hasTouch: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`page error: ${e.message}`));
  return { context, page, lines, go: () => page.goto(server.url + 'drawing-lessons.html' + query) };
}

async function until(what, probe, lines, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}\n--- page log ---\n${lines.slice(-30).join('\n')}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const running = (page) => page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun).catch(() => false);
// Empty until the game runs (a start screen may wait for its packs before the launch).
const sceneLayers = (page) => page.evaluate(() => {
  if (typeof Module === 'undefined' || !Module.calledRun) return '';
  const state = JSON.parse(Module.ccall('dl_state', 'string', [], []));
  return state && state.scene ? state.scene.join(' ') : '';
}).catch(() => '');
const packState = (page) => page.evaluate(() => Object.assign({}, Module.dlPacks.state));
const nodeCentre = nodeCentreOf;
async function tapAt(page, x, y) {
  const p = await designToPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}
async function tapNode(page, name, lines) {
  const at = await until(`the node "${name}"`, () => nodeCentre(page, name), lines);
  await tapAt(page, at.x, at.y);
}
const onScreen = (page, layer, lines, timeoutMs) =>
  until(`the screen ${layer}`, async () => (await sceneLayers(page)).includes(layer), lines, timeoutMs);
const servedBytes = (from) => server.served.slice(from).reduce((sum, f) => sum + f.bytes, 0);
// What the engine logs for a file that is not there (yet).
const missingFiles = (lines) => lines.filter((l) =>
  /picture not found|sound not found|atlas not found|does not exist|cannot be loaded|cannot (read|load) line/.test(l));
const pageErrors = (lines) => lines.filter((l) => l.startsWith('page error'));

test('a first visit at 20 Mbit/s and 40 ms: the logo and a touchable menu before the other packs', async (t) => {
  for (const [name, query] of [['with the logo', ''], ['opened on the menu', '?open=menu']]) {
    const { context, page, lines, go } = await openPage(query);
    try {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', kThrottle);
      const from = server.served.length;
      const start = Date.now();
      await go();
      // The first frame the game drew: the logo (or the menu).
      await until('the first frame', async () => (await running(page)) &&
        (await page.evaluate(() => Module.ccall('dl_drawn_frames', 'number', [], []))) > 0, lines, 60000);
      const firstFrame = Date.now() - start;
      await until('the menu\'s buttons', async () => (await running(page)) &&
        (await sceneLayers(page)).includes('PlayGameLayer') && (await nodeCentre(page, '1')), lines, 60000);
      const menu = Date.now() - start;
      const menuBytes = servedBytes(from);
      const atMenu = await packState(page);
      await until('every pack', () => page.evaluate((ps) => ps.every((p) => Module.dlPacks.ready(p)), kPacks), lines, 120000);
      const allPacks = Date.now() - start;
      const totalBytes = servedBytes(from);
      t.diagnostic(`${name}: first frame ${firstFrame} ms, menu touchable ${menu} ms with ${menuBytes} bytes, ` +
        `every pack in ${allPacks} ms, ${totalBytes} bytes in all`);
      assert.ok(menuBytes <= kFirstVisitLimit, `${menuBytes} bytes before the menu can be touched`);
      assert.ok(kLessonPacks.every((p) => atMenu[p] !== 'ready'), `no lesson pack was needed for the menu: ${JSON.stringify(atMenu)}`);
      assert.deepEqual([...pageErrors(lines), ...missingFiles(lines)], []);
      if (!query) await page.screenshot({ path: join(kShots, 'packs-menu-throttled.png') });
    } finally {
      await context.close();
    }
  }
});

test('the logo plays while the menu\'s pack is held back, then waits on the wait picture and hands over once it is in', async () => {
  const { context, page, lines, go } = await openPage();
  let release;
  const held = new Promise((r) => { release = r; });
  await context.route('**/packs/menu.data', async (route) => {
    await held;
    await route.continue();
  });
  try {
    await go();
    await onScreen(page, 'LoadingLayer', lines, 60000);
    assert.equal((await packState(page)).menu, 'loading', 'the menu\'s pack is asked for as the logo starts');
    // The logo's six seconds end on the wait screen, with a way back, while the pack is held.
    await onScreen(page, 'PackWait', lines, 15000);
    assert.ok(await nodeCentre(page, 'Home'), 'a way back on the wait screen');
    await page.screenshot({ path: join(kShots, 'packs-logo-menu-wait.png') });
    release();
    await onScreen(page, 'PlayGameLayer', lines, 20000);
    await until('the menu\'s buttons', () => nodeCentre(page, '1'), lines);
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(kShots, 'packs-menu-after-wait.png') });
    assert.deepEqual([...pageErrors(lines), ...missingFiles(lines)], []);
  } finally {
    release();
    await context.close();
  }
});

test('a lesson whose pack is held back opens on the wait picture, then on the lesson once it is in', async () => {
  const { context, page, lines, go } = await openPage('?open=menu');
  let release;
  const held = new Promise((r) => { release = r; });
  await context.route('**/packs/lesson-classification1.data', async (route) => {
    await held;
    await route.continue();
  });
  try {
    await go();
    await onScreen(page, 'PlayGameLayer', lines, 60000);
    await tapNode(page, '1', lines);
    await onScreen(page, 'SwitchDemoGames', lines);
    await page.waitForTimeout(500);
    // The first picture of tab "1".
    await tapAt(page, 210, 415);
    await onScreen(page, 'PackWait', lines, 10000);
    assert.equal((await packState(page))['lesson-classification1'], 'loading');
    assert.ok(await nodeCentre(page, 'Home'), 'a way back on the wait screen');
    await page.waitForTimeout(1000);
    assert.ok((await sceneLayers(page)).includes('PackWait'), 'still waiting while the pack is held');
    await page.screenshot({ path: join(kShots, 'packs-wait-picture.png') });
    release();
    await onScreen(page, 'PresentationModeAndFollowDrawing', lines, 20000);
    await page.waitForTimeout(1200);
    await page.screenshot({ path: join(kShots, 'packs-lesson-after-wait.png') });
    assert.deepEqual([...pageErrors(lines), ...missingFiles(lines)], []);
  } finally {
    release();
    await context.close();
  }
});

test('a pack that fails to download is tried again; Back leaves the wait picture for the menu', async () => {
  const { context, page, lines, go } = await openPage('?open=menu');
  let failing = true;
  let failures = 0;
  await context.route('**/packs/screens.data', async (route) => {
    if (!failing) return route.continue();
    failures += 1;
    return route.abort('connectionreset');
  });
  try {
    await go();
    await onScreen(page, 'PlayGameLayer', lines, 60000);
    await tapNode(page, '4', lines);
    await onScreen(page, 'PackWait', lines, 10000);
    await until('the failure\'s log line', () =>
      lines.some((l) => /^web: the pack "screens" could not be downloaded .*; trying again in \d+ s$/.test(l)), lines, 10000);
    await until('a second try', () => failures >= 2, lines, 10000);
    // The child is never stuck: Back goes to the menu, which needs no pack.
    await page.keyboard.press('Escape');
    await onScreen(page, 'PlayGameLayer', lines, 5000);
    failing = false;
    await tapNode(page, '4', lines);
    await onScreen(page, 'DrawGames', lines, 30000);
    assert.equal((await packState(page)).screens, 'ready');
    assert.deepEqual([...pageErrors(lines), ...missingFiles(lines)], []);
  } finally {
    await context.close();
  }
});

test('a start screen named on the address waits for every pack, then opens', async () => {
  const { context, page, lines, go } = await openPage('?open=colour:classification4/3');
  try {
    await go();
    await onScreen(page, 'DrawColorGames', lines, 60000);
    assert.ok(await page.evaluate((ps) => ps.every((p) => Module.dlPacks.ready(p)), kPacks));
    assert.deepEqual([...pageErrors(lines), ...missingFiles(lines)], []);
  } finally {
    await context.close();
  }
});
