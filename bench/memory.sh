#!/usr/bin/env bash
# Memory per screen of the headless tour, played without --fast (every frame drawn, as
# a window would): at each shot the game's peak and current resident memory, its own
# anonymous memory (RssAnon) and the resident part of the GL driver's mapped files,
# from the frame figures the game writes with DL_FRAME_STATS; beside them the pixel
# storage the engine asked the GL driver to hold (engine/render/GpuStorage.h: textures,
# canvases, render targets), which a software GL keeps in the same anonymous memory, and
# the game's own share: RssAnon less that storage. Also the first frame
# and the logo's hand-over to the menu (start-up rows).
#
# With DRIVER_BENCH=path/to/dl_render_bench, also the driver's fixed share: the anonymous
# memory of a bare process with the same GL context, renderer and shader variants
# (`dl_render_bench --driver-memory`), less its own pixel storage; each screen's
# "own_heap_mib" is then RssAnon less that share and less the screen's pixel storage.
#
#   bench/memory.sh GAME [LABEL] [game options...]   prints one JSON object
set -euo pipefail
game="$1"; label="${2:-after}"; shift $(( $# >= 2 ? 2 : 1 ))
here="$(cd "$(dirname "$0")/.." && pwd)"
scripts="${SCRIPTS:-$here/scripts}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DL_FRAME_STATS="$work/tour.json" DL_LAUNCH_NS=$(date +%s%N) "$game" --headless "$@" --script "$scripts/tour.script" \
  --out "$work/tour" --data-dir "$work/data" >/dev/null 2>"$work/tour.log"
DL_FRAME_STATS="$work/demo.json" DL_LAUNCH_NS=$(date +%s%N) "$game" --headless "$@" --open demo:classification1/1 \
  --script "$scripts/tour-demo.script" --out "$work/tour" --data-dir "$work/data" >/dev/null 2>"$work/demo.log"
driver="{}"
if [ -n "${DRIVER_BENCH:-}" ]; then driver=$(SDL_VIDEODRIVER=offscreen "$DRIVER_BENCH" --driver-memory 2>/dev/null); fi
python3 - "$work/tour.json" "$work/demo.json" "$label" "$(cut -d' ' -f1 /proc/loadavg)" "$driver" <<'PY'
import json, sys
tour, demo = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
driver = json.loads(sys.argv[5])
share = driver["anon_mib"] - driver["gpu_storage_mib"] if driver else None
mib = lambda k: round(k / 1024, 1)
screens = [{"screen": m["label"], "peak_mib": mib(m["peak_kib"]), "resident_mib": mib(m["resident_kib"]),
            "anon_mib": mib(m["anon_kib"]), "gl_driver_files_mib": mib(m["gl_driver_files_kib"]),
            "gpu_storage_mib": mib(m.get("gpu_storage_kib", 0)),
            "own_anon_mib": mib(m["anon_kib"] - m.get("gpu_storage_kib", 0))}
           for m in tour["memory"] + demo["memory"]]
if share is not None:
    for s in screens:
        s["own_heap_mib"] = round(s["own_anon_mib"] - share, 1)
menu = next((s for s in tour["scenes"] if "PlayGameLayer" in s["scene"]), None)
print(json.dumps({
    "label": sys.argv[3], "load_average_at_end": float(sys.argv[4]), "screens": screens,
    "tour_peak_mib": max(s["peak_mib"] for s in screens),
    "anon_max_mib": max(s["anon_mib"] for s in screens),
    "own_anon_max_mib": max(s["own_anon_mib"] for s in screens),
    "gpu_storage_max_mib": max(s["gpu_storage_mib"] for s in screens),
    "driver_bare_process": driver or None,
    "own_heap_max_mib": max(s["own_heap_mib"] for s in screens) if share is not None else None,
    "gl_driver_files_peak_mib": mib(max(tour["gl_driver_files_peak_kib"], demo["gl_driver_files_peak_kib"])),
    "headless_first_frame_ms": tour["first_present_ms"], "headless_first_frame_scene": tour["first_present_scene"],
    "menu_at_frame": menu["frame"] if menu else None,
    "longest_frame_ms_around_menu_hand_over": menu["longest_frame_ms_around"] if menu else None,
}, indent=1))
PY
