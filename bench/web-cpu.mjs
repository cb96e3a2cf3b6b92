// CPU use of the browser build in Chromium (headless, WebGL on SwiftShader: the drawing
// is done on the CPU, in the GPU process) on four screens, each way of drawing changed
// frames (platform/web/WebLoop.h: "whole", "kept", "retained"): the main menu left
// still, a finished demonstration (rocking pen, pulsing Next), a trace left alone (its
// hint pulsing) and the free drawing board while a stroke is drawn (the mouse moved 60
// times a second). Over MEASURE seconds after the screen has settled it takes the CPU
// time of Chromium's processes from /proc (the tab's renderer, where the game runs, the
// GPU process, which draws, and the rest), the renderer main thread's busy time from the
// DevTools protocol (Performance.getMetrics: TaskDuration, ScriptDuration) and the
// frames ticked and drawn.
//
//   node bench/web-cpu.mjs [BUILD]     prints one JSON object (BUILD: build/web)
//
// WAYS (whole,kept,retained), SCREENS (menu,finished_demonstration,trace_left_alone,
// drawing_on_the_board), MEASURE (10), DEMO_DONE (70) and CHROMIUM in the environment.
// Needs tests/web/node_modules (make web-test installs it).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const { startServer } = await import(pathToFileURL(join(root, 'platform/web/serve.mjs')).href);

const build = resolve(process.argv[2] || join(root, 'build/web'));
const ways = (process.env.WAYS || 'whole,kept,retained').split(',');
const measureS = Number(process.env.MEASURE || 10);
const demoDoneS = Number(process.env.DEMO_DONE || 70);
const screens = [
  { name: 'menu', open: 'menu', settleS: 5 },
  { name: 'finished_demonstration', open: 'demo:classification1/1', settleS: demoDoneS },
  { name: 'trace_left_alone', open: 'trace:classification1/1', settleS: 8 },
  { name: 'drawing_on_the_board', open: 'draw', settleS: 5, drive: true },
].filter((s) => !process.env.SCREENS || process.env.SCREENS.split(',').includes(s.name));
const design = { width: 1136, height: 640 };
const hz = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Every process under `pid`, with its kind (renderer, gpu-process, browser, other) and CPU ticks.
function processTree(pid) {
  const children = new Map();
  const info = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      const ticks = Number(fields[11]) + Number(fields[12]);
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(cmd);
      info.set(Number(name), { ticks, kind: type ? type[1] : 'browser' });
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const out = new Map();
  const walk = (p) => {
    if (info.has(p)) out.set(p, info.get(p));
    for (const c of children.get(p) || []) walk(c);
  };
  walk(pid);
  return out;
}

// CPU seconds by kind between two trees (processes in both).
function cpuBetween(before, after) {
  const sums = {};
  for (const [pid, a] of after) {
    const b = before.get(pid);
    if (!b) continue;
    const kind = a.kind === 'gpu-process' ? 'gpu' : a.kind === 'renderer' ? 'renderer' : a.kind === 'browser' ? 'browser' : 'other';
    sums[kind] = (sums[kind] || 0) + (a.ticks - b.ticks) / hz;
  }
  return sums;
}

const metric = (m, name) => m.metrics.find((x) => x.name === name)?.value ?? 0;

async function runScreen(browser, browserPid, url, way, screen) {
  const context = await browser.newContext({ viewport: design });
  await context.addInitScript((w) => { globalThis.dlFrameTarget = w; }, way);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  await page.goto(`${url}drawing-lessons.html?open=${encodeURIComponent(screen.open)}`);
  const frames = () => page.evaluate(() => (typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('dl_frames', 'number', [], []) : 0)).catch(() => 0);
  for (const end = Date.now() + 120000; (await frames()) < 5;) {
    if (Date.now() > end) throw new Error(`${way} ${screen.name}: the game did not start`);
    await page.waitForTimeout(200);
  }
  const drawing = JSON.parse(await page.evaluate(() => Module.ccall('dl_frame_drawing', 'string', [], [])));
  await page.waitForTimeout(screen.settleS * 1000);
  let driving = false;
  let moves = 0;
  let driver = null;
  if (screen.drive) {
    const box = await page.locator('#canvas').boundingBox();
    const at = (i) => ({ x: box.x + box.width * (0.5 + 0.18 * Math.cos(i / 40)), y: box.y + box.height * (0.5 + 0.28 * Math.sin(i / 25)) });
    const p0 = at(0);
    await page.mouse.move(p0.x, p0.y);
    await page.mouse.down();
    driving = true;
    // Each move is sent without waiting for the one before (as a mouse does): Chromium
    // would otherwise take one move per frame at most.
    driver = (async () => {
      const start = Date.now();
      while (driving) {
        moves += 1;
        const p = at(moves);
        cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y, button: 'left', buttons: 1 }).catch(() => {});
        const next = start + moves * (1000 / 60);
        await new Promise((r) => setTimeout(r, Math.max(0, next - Date.now())));
      }
    })();
    await page.waitForTimeout(1000);
  }
  const state = async () => page.evaluate(() => ({
    ticked: Module.ccall('dl_frames', 'number', [], []),
    drawn: Module.ccall('dl_drawn_frames', 'number', [], []),
    drawing: JSON.parse(Module.ccall('dl_frame_drawing', 'string', [], [])),
  }));
  const s0 = await state();
  const m0 = await cdp.send('Performance.getMetrics');
  const movesBefore = moves;
  const t0 = process.hrtime.bigint();
  const p0 = processTree(browserPid);
  await new Promise((r) => setTimeout(r, measureS * 1000));
  const p1 = processTree(browserPid);
  const t1 = process.hrtime.bigint();
  const m1 = await cdp.send('Performance.getMetrics');
  const s1 = await state();
  const movesDuring = moves - movesBefore;
  if (driver) {
    driving = false;
    await driver;
    await page.mouse.up();
  }
  const wall = Number(t1 - t0) / 1e9;
  const cpu = cpuBetween(p0, p1);
  const cores = Object.fromEntries(Object.entries(cpu).map(([k, v]) => [k, +(v / wall).toFixed(3)]));
  const total = Object.values(cpu).reduce((a, b) => a + b, 0) / wall;
  const frameCount = s1.drawn - s0.drawn;
  const result = {
    way, screen: screen.name, target: drawing.target, wall_s: +wall.toFixed(2),
    cores_total: +total.toFixed(3), cores,
    task_ms_per_s: +((metric(m1, 'TaskDuration') - metric(m0, 'TaskDuration')) * 1000 / wall).toFixed(1),
    script_ms_per_s: +((metric(m1, 'ScriptDuration') - metric(m0, 'ScriptDuration')) * 1000 / wall).toFixed(1),
    ticked_per_s: +((s1.ticked - s0.ticked) / wall).toFixed(1),
    drawn_per_s: +(frameCount / wall).toFixed(1),
    partial_share: frameCount > 0 ? +((s1.drawing.partialFrames - s0.drawing.partialFrames) / frameCount).toFixed(2) : null,
    redrawn_pixels_per_frame: frameCount > 0 ? Math.round((s1.drawing.pixelsRedrawn - s0.drawing.pixelsRedrawn) / frameCount) : null,
    moves_per_s: screen.drive ? +(movesDuring / wall).toFixed(1) : undefined,
  };
  await context.close();
  return result;
}

const { server, url } = await startServer({ root: build });
const browserServer = await chromium.launchServer({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
});
const browser = await chromium.connect(browserServer.wsEndpoint());
const results = [];
const load = () => Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);
const loadAtStart = load();
try {
  for (const screen of screens) {
    for (const way of ways) {
      const r = await runScreen(browser, browserServer.process().pid, url, way, screen);
      r.load = load();
      results.push(r);
      process.stderr.write(JSON.stringify(r) + '\n');
    }
  }
} finally {
  await browser.close();
  await browserServer.close();
  server.close();
}
console.log(JSON.stringify({ load_average_at_start: loadAtStart, load_average_at_end: load(), measure_s: measureS, results }, null, 1));
