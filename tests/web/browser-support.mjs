// What the browser tests share: the game's design size, finding Debian's Chromium, and the
// game's design points (origin bottom-left, y up) as page pixels.
import { execFileSync } from 'node:child_process';

export const kDesign = { width: 1136, height: 640 };

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next name */ }
  }
  throw new Error('no chromium on PATH (scripts/setup-deps.sh installs Debian\'s); CHROMIUM names another');
}

// Chromium's switches for every test: WebGL 1.0 on the CPU (SwiftShader, there is no GPU
// here), and nothing but the loopback address (no background fetches, no other hosts).
export const kChromiumArgs = [
  '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];

// A design point as page pixels, through the canvas's shown box.
export async function designToPage(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + (x / kDesign.width) * box.width, y: box.y + (1 - y / kDesign.height) * box.height };
}

// The design point at the centre of the named node, or null while there is none.
export async function nodeCentreOf(page, name) {
  const text = await page.evaluate((n) => Module.ccall('dl_node_centre', 'string', ['string'], [n]), name);
  if (!text) return null;
  const [x, y] = text.split(' ').map(Number);
  return { x, y };
}

// A mouse stroke through design points, `steps` mouse moves between two of them.
export async function drawStrokeOn(page, points, steps) {
  const first = await designToPage(page, points[0][0], points[0][1]);
  await page.mouse.move(first.x, first.y);
  await page.mouse.down();
  for (const [x, y] of points.slice(1)) {
    const p = await designToPage(page, x, y);
    await page.mouse.move(p.x, p.y, { steps });
  }
  await page.mouse.up();
}
