#!/usr/bin/env bash
# The browser build (make web): the libraries through scripts/build-web-deps.sh (once, in
# build/web-deps, and kept in the user's cache folder for later clones), the resource root through the desktop build's content builder
# (build/debug/resources), then platform/web with emscripten into build/web-build, and the
# page's files copied into build/web:
#   drawing-lessons.html  the page        drawing-lessons.wasm       the game
#   drawing-lessons.js    its loader      drawing-lessons.worker.js  the worker threads' loader
#   drawing-lessons.data  the resource root, preloaded at /resources
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
export JOBS
cd "$ROOT"

bash scripts/setup-deps.sh web
bash scripts/build-web-deps.sh

cmake --preset debug >/dev/null
cmake --build --preset debug --target dl_content -j "$JOBS"

# emscripten's optimising link steps load acorn and terser from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S platform/web -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DDL_WEB_DEPS="$ROOT/build/web-deps/prefix" -DDL_WEB_RESOURCES="$ROOT/build/debug/resources" >/dev/null
cmake --build build/web-build -j "$JOBS"

OUT="$ROOT/build/web"
rm -rf "$OUT.new"
mkdir -p "$OUT.new"
for suffix in html js wasm worker.js data; do
  cp "build/web-build/drawing-lessons.$suffix" "$OUT.new/"
done
rm -rf "$OUT"
mv "$OUT.new" "$OUT"
echo "web build: $OUT ($(du -sh "$OUT" | cut -f1)); make web-serve serves it on the loopback address"
