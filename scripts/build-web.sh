#!/usr/bin/env bash
# The browser build (make web): the libraries through scripts/build-web-deps.sh (once, in
# build/web-deps, and kept in the user's cache folder for later clones), the resource root through the desktop build's content builder
# (build/debug/resources), split into download packs (platform/web/packs.mjs, pictures
# recompressed losslessly by optipng, the music at the browser's bit rate), then platform/web
# with emscripten into build/web-build, and the page's files copied into build/web:
#   drawing-lessons.html  the page        drawing-lessons.wasm       the game
#   drawing-lessons.js    its loader      drawing-lessons.worker.js  the worker threads' loader
#   drawing-lessons.data  the first pack (the logo), preloaded at /resources
#   packs/NAME.data, packs/NAME.js  the other packs (emscripten's file packager), which the
#                         game downloads while it runs (platform/web/WebPacks.h)
#   drawing-lessons.webmanifest, icon-192.png, icon-512.png, turn.png  the installable page's
#                         manifest and pictures (the content builder draws them)
#   sw.js                 the service worker, with the SHA-256 of every file above
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
export JOBS
cd "$ROOT"

bash scripts/setup-deps.sh web
bash scripts/build-web-deps.sh

cmake --preset debug >/dev/null
cmake --build --preset debug --target dl_content dl_content_builder -j "$JOBS"

OUT="$ROOT/build/web"
rm -rf "$OUT.new"
mkdir -p "$OUT.new/packs"

# The browser's pictures (icons, the turn picture, the game's wait picture) and the music at
# the browser's bit rate, then the resource root split into its packs in build/web-packs.
ART="$ROOT/build/web-art"
rm -rf "$ART"
build/debug/content/dl_content_builder --web-art "$ART/page"
build/debug/content/dl_content_builder --web-music "$ART/music"
STAGE="$ROOT/build/web-packs"
echo "web packs (before the pictures' recompression):"
node platform/web/packs.mjs build/debug/resources "$STAGE" "$ART/page/wait.png"
cp "$ART/music/sounds/GB.mp3" "$STAGE/menu/sounds/GB.mp3"
# Lossless: the same pixels in fewer bytes (and no text chunks).
find "$STAGE" -name '*.png' -print0 | xargs -0 -r -P "$JOBS" -n 16 optipng -quiet -o2 -strip all
# Every pack but the first through emscripten's file packager, into packs/NAME.data and
# NAME.js (no LZ4: the files are PNG and MP3 already).
for dir in "$STAGE"/*/; do
  name="$(basename "$dir")"
  [ "$name" = first ] && continue
  (cd "$OUT.new/packs" && python3 /usr/share/emscripten/tools/file_packager.py "$name.data" \
    --preload "$dir@/resources" --js-output="$name.js" --no-node >/dev/null 2>&1) ||
    { echo "build-web: the file packager failed on the pack $name" >&2; exit 1; }
done

# The first pack is linked into the game's loader: a stamp of its content tells CMake when
# to link again.
first_sum="$(cd "$STAGE/first" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-64)"
STAMP="$ROOT/build/web-first-pack.sha256"
[ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$first_sum" ] || echo "$first_sum" >"$STAMP"

# emscripten's optimising link steps load acorn and terser from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S platform/web -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DDL_WEB_DEPS="$ROOT/build/web-deps/prefix" -DDL_WEB_RESOURCES="$STAGE/first" \
  -DDL_WEB_RESOURCES_STAMP="$STAMP" >/dev/null
cmake --build build/web-build -j "$JOBS"

for suffix in html js wasm worker.js data; do
  cp "build/web-build/drawing-lessons.$suffix" "$OUT.new/"
done
cp platform/web/drawing-lessons.webmanifest "$OUT.new/"
cp "$ART/page/icon-192.png" "$ART/page/icon-512.png" "$ART/page/turn.png" "$OUT.new/"
# The service worker knows every file by its content: a new build is a new worker, and
# the files it finds unchanged in the old cache are not downloaded again.
files="{"
sep=""
for f in $(cd "$OUT.new" && find . -type f | sed 's|^\./||' | sort); do
  files+="$sep\"$f\": \"$(sha256sum "$OUT.new/$f" | cut -c1-64)\""
  sep=", "
done
files+="}"
build_id="$(printf '%s' "$files" | sha256sum | cut -c1-16)"
node -e 'const fs = require("fs"); const [src, dst, build, files] = process.argv.slice(1);
  fs.writeFileSync(dst, fs.readFileSync(src, "utf8").replace("__DL_BUILD__", build).replace("__DL_FILES__", files));' \
  platform/web/sw.js "$OUT.new/sw.js" "$build_id" "$files"
rm -rf "$OUT"
mv "$OUT.new" "$OUT"
echo "web build: $OUT ($(du -sh "$OUT" | cut -f1)); make web-serve serves it on the loopback address"
(cd "$OUT" && for f in drawing-lessons.data drawing-lessons.js drawing-lessons.wasm packs/*.data; do
  printf '  %-32s %9d bytes\n' "$f" "$(stat -c %s "$f")"
done)
