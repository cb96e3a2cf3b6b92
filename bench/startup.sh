#!/usr/bin/env bash
# Start-up: the first frame presented after the launch (which scene it shows) and the
# logo's hand-over to the main menu (its frame, its time since the launch, and the
# longest frame in the half second on either side, and the hand-over frame's own work;
# and the logo's longest frame from 3 to 4 s, while it loads the menu's pictures), from the frame figures the game
# writes with DL_FRAME_STATS. RUNS launches headless (the exact 1/60 s clock, every
# frame drawn) and RUNS in a window under Xvfb (when Xvfb is there), each timed from
# just before the exec.
#
#   bench/startup.sh GAME [RUNS] [game options...]   prints one JSON object
set -euo pipefail
game="$1"; runs="${2:-3}"; shift $(( $# >= 2 ? 2 : 1 ))
extra=("$@")
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
printf 'wait 7\n' > "$work/startup.script"

headless() {
  DL_FRAME_STATS="$work/h$1.json" DL_LAUNCH_NS=$(date +%s%N) "$game" --headless --script "$work/startup.script" \
    --out "$work/out" --data-dir "$work/h$1-data" "${extra[@]}" >/dev/null 2>"$work/h$1.log"
}
window() {
  DL_FRAME_STATS="$work/w$1.json" DL_LAUNCH_NS=$(date +%s%N) "$game" --data-dir "$work/w$1-data" "${extra[@]}" \
    >/dev/null 2>"$work/w$1.log" &
  local pid=$!
  sleep 8
  kill -TERM "$pid"; wait "$pid" || true
}

for i in $(seq 1 "$runs"); do headless "$i"; done
if command -v Xvfb >/dev/null; then
  display=":$(( 90 + RANDOM % 9 ))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY="$display"
  for i in $(seq 1 "$runs"); do window "$i"; done
fi
python3 - "$work" "$runs" "$(cut -d' ' -f1 /proc/loadavg)" <<'PY'
import json, os, sys
work, runs, load = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
def rows(kind):
    out = []
    for i in range(1, runs + 1):
        path = os.path.join(work, f"{kind}{i}.json")
        if not os.path.exists(path):
            continue
        s = json.load(open(path))
        menu = next((c for c in s["scenes"] if "PlayGameLayer" in c["scene"]), None)
        out.append({"first_frame_ms": round(s["first_present_ms"], 1), "first_frame_scene": s["first_present_scene"],
                    "menu_at_frame": menu["frame"] if menu else None,
                    "menu_at_ms": round(menu["at_ms"], 1) if menu else None,
                    "longest_frame_ms_around_hand_over": round(menu["longest_frame_ms_around"], 2) if menu else None,
                    "hand_over_frame_ms": round(menu["frame_ms"], 2) if menu and "frame_ms" in menu else None,
                    "longest_logo_frame_ms_3_to_4s": warm_up(s)})
    return out
# The logo's frames from 3.0 s to 4.0 s of the scene clock (the menu's pictures are
# loaded then): frames 180 to 240 of the logo, counted from its arrival.
def warm_up(s):
    logo = next((c for c in s["scenes"] if "LoadingLayer" in c["scene"]), None)
    work = s.get("frame_ms")
    if not logo or not work:
        return None
    part = work[logo["frame"] + 180:logo["frame"] + 240]
    return round(max(part), 2) if part else None
def median(v):
    v = sorted(x for x in v if x is not None)
    return v[len(v) // 2] if v else None
result = {"load_average_at_end": load}
for kind, name in (("h", "headless"), ("w", "window_xvfb")):
    r = rows(kind)
    result[name] = {"runs": r,
                    "first_frame_ms_median": median([x["first_frame_ms"] for x in r]),
                    "longest_frame_ms_around_hand_over_median": median([x["longest_frame_ms_around_hand_over"] for x in r]),
                    "hand_over_frame_ms_median": median([x["hand_over_frame_ms"] for x in r]),
                    "first_frame_within_200ms": all(x["first_frame_ms"] <= 200 for x in r) if r else None,
                    "no_frame_over_16_7ms_around_hand_over": all((x["longest_frame_ms_around_hand_over"] or 1e9) <= 16.7 for x in r) if r else None}
print(json.dumps(result, indent=1))
PY
