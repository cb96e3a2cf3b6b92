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
