// The browser build's damage drawing (make web-test): with the canvas keeping its drawing
// buffer, a changed frame redraws only the boxes that changed, in place. Every picture it
// leaves must be the one a whole redraw draws: the test draws on the free board, makes
// small changes (a colour, a dot, a stroke over the first, an undo), and after each
// compares what the page shows of the canvas with the same screen drawn whole
// (dl_redraw_whole). A still screen still draws nothing. In a window of the design's size
// and in a larger one, where the canvas's pixels are not the design's points.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../platform/web/serve.mjs';
import { kDesign, findChromium, designToPage, nodeCentreOf, kChromiumArgs, drawStrokeOn } from './browser-support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const kBuild = resolve(process.env.DL_WEB_BUILD || join(here, '../../build/web'));
const kShots = join(resolve(process.env.DL_WEB_SHOTS || join(here, '../../build/web-test')), 'damage');
// The window (the page fits the canvas into it, keeping the design's shape).
const kWindows = [['design size', kDesign], ['larger', { width: 1280, height: 800 }]];


let server, url, browser, context, page;
const consoleLines = [];

async function until(what, probe, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}\n${consoleLines.slice(-30).join('\n')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const call = (name, type = 'number') => page.evaluate(([n, t]) => Module.ccall(n, t, [], []), [name, type]);
const drawing = async () => JSON.parse(await call('dl_frame_drawing', 'string'));
const drawnFrames = () => call('dl_drawn_frames');
const sceneLayers = async () => (JSON.parse(await call('dl_state', 'string')).scene || []).join(' ');

const toPage = (x, y) => designToPage(page, x, y);

const nodeCentre = (name) => nodeCentreOf(page, name);

async function clickAt(x, y) {
  const p = await toPage(x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

const drawStroke = (points) => drawStrokeOn(page, points, 8);

// Waits until the screen has drawn no frame for `quietMs` (button presses and sounds done).
async function settle(quietMs = 700) {
  let drawn = await drawnFrames();
  let since = Date.now();
  await until('a still screen', async () => {
    const now = await drawnFrames();
    if (now !== drawn) { drawn = now; since = Date.now(); }
    return Date.now() - since >= quietMs;
  }, 20000);
}

// What the page shows of the canvas (a screenshot, so that a drawing buffer the browser
// did not keep would show) as RGBA pixels, kept on the page under `key`.
async function grab(key) {
  const box = await page.locator('#canvas').boundingBox();
  const png = await page.screenshot({ clip: box });
  return page.evaluate(async ([k, b64]) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const copy = document.createElement('canvas');
    copy.width = bitmap.width;
    copy.height = bitmap.height;
    const c = copy.getContext('2d', { willReadFrequently: true });
    c.drawImage(bitmap, 0, 0);
    (globalThis.dlGrabs ||= {})[k] = { width: copy.width, data: c.getImageData(0, 0, copy.width, copy.height).data };
    return [copy.width, copy.height];
  }, [key, png.toString('base64')]);
}

// Pixels that differ between two grabs, the largest channel difference, and their bounds.
const compare = (a, b) => page.evaluate(([ka, kb]) => {
  const pa = globalThis.dlGrabs[ka].data, pb = globalThis.dlGrabs[kb].data;
  if (pa.length !== pb.length) return { differing: -1 };
  const width = globalThis.dlGrabs[ka].width;
  let differing = 0, largest = 0, x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let i = 0; i < pa.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(pa[i + c] - pb[i + c]));
    if (d === 0) continue;
    differing += 1;
    largest = Math.max(largest, d);
    const x = (i / 4) % width, y = Math.floor(i / 4 / width);
    x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
  }
  return { differing, largest, box: differing ? [x0, y0, x1 - x0 + 1, y1 - y0 + 1] : null };
}, [a, b]);

// The screen as it stands, drawn whole, grabbed under `key`.
async function grabWhole(key) {
  const drawn = await drawnFrames();
  await call('dl_redraw_whole', null);
  await until('the whole redraw', async () => (await drawnFrames()) > drawn, 5000);
  const d = await drawing();
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(d.lastRedrawn, [[0, 0, ...size]], 'the reference frame was drawn whole');
  return grab(key);
}

async function shot(name) {
  mkdirSync(kShots, { recursive: true });
  await page.screenshot({ path: join(kShots, `${name}.png`) });
}

before(async () => {
  ({ server, url } = await startServer({ root: kBuild }));
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: kChromiumArgs,
  });
});

after(async () => {
  await context?.close();
  await browser?.close();
  server?.close();
});

for (const [windowName, viewport] of kWindows) {
  const tag = windowName.replace(/ /g, '-');

  test(`${windowName}: the canvas keeps its drawing buffer and changed frames are drawn in place`, async () => {
    await context?.close();
    context = await browser.newContext({ viewport });
    // The damage drawing whatever the build's default way.
    await context.addInitScript(() => { globalThis.dlFrameTarget = 'kept'; });
    page = await context.newPage();
    consoleLines.length = 0;
    page.on('console', (m) => consoleLines.push(m.text()));
    page.on('pageerror', (e) => consoleLines.push(`page error: ${e.message}`));
    await page.goto(`${url}drawing-lessons.html?open=draw`);
    await until('the free drawing board', async () =>
      (await page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun)) && (await sceneLayers()).includes('DrawGames'), 90000);
    // The drawing buffer follows the canvas's shown size.
    const box = await page.locator('#canvas').boundingBox();
    await until('the drawing buffer at the shown size', () =>
      page.evaluate((w) => document.getElementById('canvas').width === w, Math.round(box.width)), 10000);
    const d = await drawing();
    assert.equal(d.way, 'kept');
    assert.equal(d.target, 'kept', 'the WebGL context was created with preserveDrawingBuffer');
    assert.equal(await page.evaluate(() =>
      document.getElementById('canvas').getContext('webgl').getContextAttributes().preserveDrawingBuffer), true);
    assert.ok(consoleLines.some((l) => l.includes('changed frames are drawn in place')), consoleLines.join('\n'));
  });

  test(`${windowName}: a still board draws no frame`, async () => {
    await settle();
    const drawn = await drawnFrames();
    await page.waitForTimeout(1000);
    assert.equal(await drawnFrames(), drawn, 'a still screen draws nothing for a second');
  });

  test(`${windowName}: after a stroke, each small change drawn in place leaves the pixels of a whole redraw`, async () => {
    await drawStroke([[330, 180], [360, 420], [560, 500], [760, 420], [790, 180], [330, 180]]);
    await settle();
    await grab('stroke');
    await grabWhole('strokeWhole');
    const afterStroke = await compare('stroke', 'strokeWhole');
    await shot(`${tag}-1-stroke`);
    assert.equal(afterStroke.differing, 0, `the stroke drawn frame by frame: ${JSON.stringify(afterStroke)}`);

    const undo = await until('the undo button', () => nodeCentre('Return'));
    const changes = [
      // The second colour of the palette's top row: its button and the pen change.
      ['a colour', () => clickAt(117, 470)],
      ['a dot', () => clickAt(600, 300)],
      ['a short stroke over the first', () => drawStroke([[340, 300], [420, 330], [470, 280]])],
      ['an undo', () => clickAt(undo.x, undo.y)],
    ];
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    for (const [i, [name, change]] of changes.entries()) {
      const before = await drawing();
      await grab('before');
      await change();
      await settle();
      const done = await drawing();
      assert.ok(done.partialFrames > before.partialFrames, `${name}: drawn in part (${JSON.stringify(done)})`);
      await grab('changed');
      const changed = await compare('before', 'changed');
      assert.ok(changed.differing > 0, `${name}: the canvas changed`);
      // The change stays small: its differing pixels lie in a box well inside the frame.
      assert.ok(changed.box[2] * changed.box[3] < 0.5 * canvas[0] * canvas[1], `${name}: ${JSON.stringify(changed)}`);
      await grabWhole('whole');
      const result = await compare('changed', 'whole');
      await shot(`${tag}-${i + 2}-${name.replace(/ /g, '-')}`);
      assert.equal(result.differing, 0, `${name}: the canvas drawn in part differs from the whole redraw: ${JSON.stringify(result)}`);
    }
  });

  test(`${windowName}: after the changes the still board still draws no frame`, async () => {
    await settle();
    const drawn = await drawnFrames();
    await page.waitForTimeout(1000);
    assert.equal(await drawnFrames(), drawn);
  });
}
