#!/usr/bin/env bash
# Starts the game in a window, or, on a machine without a display, a headless tour
# that writes screenshots into a folder.
set -euo pipefail
build_dir="${1:-build/release}"
game="$build_dir/platform/drawing-lessons"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
out="${TOUR_OUT:-$PWD/build/tour}"
mkdir -p "$out"
# The tour keeps its settings and drawings beside its screenshots, away from the user's own.
rm -rf "$out/data" "$out/rewards-data"
echo "No display found: running a headless tour instead; screenshots go to $out"
"$game" --headless --fast --script "$here/tour.script" --out "$out" --data-dir "$out/data"
# Back on every screen and the gallery's delete question, from a fresh install of its own.
rm -rf "$out/data-back"
"$game" --headless --fast --open menu --script "$here/tour-back.script" --out "$out" --data-dir "$out/data-back"
# The more-games catalogue: landscape, then portrait on a portrait screen.
"$game" --headless --fast --open more --script "$here/tour-more.script" --out "$out" --data-dir "$out/data"
"$game" --headless --fast --open more-vertical --size 640x1136 --script "$here/tour-more-vertical.script" \
  --out "$out" --data-dir "$out/data"
# The finish moments: a demonstration's sparkle, a trace's chimes and burst, saves with
# their flash; its three saved pictures (in rewards-data) are byte-identical.
"$game" --headless --fast --open lesson:classification1/1 --script "$here/tour-rewards.script" --out "$out" \
  --data-dir "$out/rewards-data"
exec "$game" --headless --fast --open demo:classification1/1 --script "$here/tour-demo.script" \
  --out "$out" --data-dir "$out/data"
