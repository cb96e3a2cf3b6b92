// Splits the resource root into the browser build's download packs (scripts/build-web.sh):
//   node platform/web/packs.mjs RESOURCES STAGING WAIT_PICTURE
// copies every file of RESOURCES into STAGING/<pack>/ under its own path, by the first rule
// below that matches it, and the wait picture to STAGING/first/web/wait.png. The pack
// "first" is preloaded with the game (the logo and the main menu with all they open);
// each other pack is downloaded while the game runs: "menu" at once as the game starts (it
// comes during the logo), the others prefetched once the menu shows, and at once when a
// screen that needs it opens (platform/web/WebPacks.cpp names which).
// A file that no rule places, or the more-games catalogue's folders (no screen of the
// browser build opens the catalogue), stay out. Prints each pack's files and bytes, and the
// files whose content another file has already.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';

const kCategories = [1, 2, 3, 4, 5, 6].map((n) => `classification${n}`);

// [pack, test of the path relative to the resource root], the first match wins.
const kRules = [
  // Not in the browser build at all.
  [null, (p) => /^MoreGames(_Vertical)?\//.test(p)],
  // What the first frame needs: the logo, the lines' table (read at the launch) and the
  // wait screen's Home button (a screen may wait for the menu's pack).
  ['first', (p) => p.startsWith('Loading/') || p === 'icon.png'],
  ['first', (p) => /^voice\/[^/]+\/lines\.txt$/.test(p) || /^res\/Img\/UI\/homeBtn_[a-z]\.png$/.test(p)],
  // The main menu (with the corner's gear), the grown-ups' check it may open, and the
  // sounds and lines they play (the menu's music, the taps, the exit dialog's line).
  ['menu', (p) => p === 'res/PlayGamesLayer.csb' || /^res\/(on|off)\d\.png$/.test(p)],
  ['menu', (p) => /^res\/(Img\/Menu|Img\/UI|Img\/ScrivletPalyGames|ParentalGate)\//.test(p)],
  ['menu', (p) => /^res\/Corner\/gear_[a-z]\.png$/.test(p)],
  ['menu', (p) => /^sounds\/(GB\.mp3|btnReady\.mp3|touch_(tap|yes|no)\.wav)$/.test(p)],
  ['menu', (p) => /^voice\/[^/]+\/exit\.mp3$/.test(p)],
  // The picture selector: every category's cards and tabs, the rating prompt it may show,
  // and the pictures' names it says.
  ['selector', (p) => p === 'res/SwitchDemoGamesLayer.csb'],
  ['selector', (p) => /^(res\/SwitchDemo|res\/Img\/Selector|addUI|commentsWindow)\//.test(p)],
  ['selector', (p) => /^voice\/[^/]+\/name\./.test(p) || p === 'sounds/touch_pick.wav'],
  // One category's lessons: its stroke data, pictures and checkpoints, and its lines.
  ...kCategories.map((c) => [`lesson-${c}`, (p) =>
    p.startsWith(`res/DrawDemo/${c}/`) || p.startsWith(`res/FollowDrawing/${c}/`) ||
    new RegExp(`^voice/[^/]+/(trace|colour)\\.${c}\\.`).test(p)]),
  // The labels' font, which only the gallery's message shows (the largest single file).
  ['font', (p) => p.startsWith('fonts/')],
  // The rest: the lesson screen's and the two boards' pictures, the gallery,
  // the grown-ups' corner, the rewards and the other sounds and lines.
  ['screens', () => true],
];

function walk(root, folder = root, out = []) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) walk(root, path, out);
    else if (entry.isFile()) out.push(relative(root, path).split(sep).join('/'));
  }
  return out;
}

export function packOf(path) {
  for (const [pack, test] of kRules) if (test(path)) return pack;
  return null;
}

function main() {
  const [resources, staging, wait] = process.argv.slice(2);
  if (!resources || !staging || !wait) {
    console.error('usage: node platform/web/packs.mjs RESOURCES STAGING WAIT_PICTURE');
    process.exit(2);
  }
  rmSync(staging, { recursive: true, force: true });
  const packs = new Map();
  const seen = new Map();
  const place = (pack, from, path) => {
    const to = join(staging, pack, path);
    mkdirSync(dirname(to), { recursive: true });
    copyFileSync(from, to);
    const entry = packs.get(pack) || { files: 0, bytes: 0 };
    entry.files += 1;
    entry.bytes += statSync(from).size;
    packs.set(pack, entry);
    const hash = createHash('sha256').update(readFileSync(from)).digest('hex');
    if (seen.has(hash)) console.log(`  same content as ${seen.get(hash)}: ${path}`);
    else seen.set(hash, path);
  };
  for (const path of walk(resources).sort()) {
    const pack = packOf(path);
    if (pack) place(pack, join(resources, path), path);
  }
  place('first', wait, 'web/wait.png');
  for (const [pack, { files, bytes }] of [...packs].sort()) console.log(`  ${pack}: ${files} files, ${bytes} bytes`);
}

main();
