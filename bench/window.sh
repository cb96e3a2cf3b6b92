#!/usr/bin/env bash
# CPU use and frames presented per second of the game in a real window (under Xvfb),
# on four screens: the main menu, a finished demonstration, the free drawing board
# while a stroke is being drawn (the pointer driven by xdotool at about 60 moves a
# second), and a trace left alone (its hint pulsing). DL_FRAME_TARGET in the
# environment reaches the game (whole: every changed frame drawn whole, the old way).
# Each figure is taken over MEASURE seconds of wall time, after the screen has settled, from the process's own CPU counters (/proc/PID/stat) and the frame
# figures the game writes with DL_FRAME_STATS.
#
#   bench/window.sh GAME [LABEL] [--resources DIR]   prints one JSON object
#
# Needs Xvfb and xdotool (installed here when missing: bench only, not the build).
set -euo pipefail
game="$1"; label="${2:-$(basename "$(dirname "$(dirname "$game")")")}"; shift $(( $# >= 2 ? 2 : 1 ))
extra=("$@")
MEASURE="${MEASURE:-10}"
DEMO="${DEMO:-classification1/1}"
DEMO_DONE="${DEMO_DONE:-70}"   # seconds until that demonstration has finished
TRACE="${TRACE:-classification1/1}"
TRACE_SETTLE="${TRACE_SETTLE:-8}"  # the hint pulses after 4 s without a touch
for tool in Xvfb:xvfb xdotool:xdotool; do
  command -v "${tool%%:*}" >/dev/null || { export DEBIAN_FRONTEND=noninteractive; apt-get install -y -qq --no-install-recommends "${tool##*:}" >/dev/null; }
done
work=$(mktemp -d)
display=":${XVFB_DISPLAY:-$(( 90 + RANDOM % 9 ))}"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# run NAME SETTLE OPEN [drive]: starts the game on OPEN, waits SETTLE s, measures.
run() {
  local name="$1" settle="$2" open="$3" drive="${4:-}"
  local stats="$work/$name.json" data="$work/$name-data"
  mkdir -p "$data"
  DL_FRAME_STATS="$stats" DL_LAUNCH_NS=$(date +%s%N) "$game" --open "$open" --data-dir "$data" "${extra[@]}" \
    >/dev/null 2>"$work/$name.log" &
  local pid=$!
  sleep "$settle"
  local driver=""
  if [ -n "$drive" ]; then
    local win; win=$(xdotool search --sync --pid "$pid" | head -1)
    ( xdotool mousemove --window "$win" 400 320 mousedown 1
      local i=0
      while :; do
        x=$(awk -v i=$i 'BEGIN{printf "%d", 560 + 200*cos(i/40)}'); y=$(awk -v i=$i 'BEGIN{printf "%d", 320 + 180*sin(i/25)}')
        xdotool mousemove --window "$win" "$x" "$y"; i=$((i+1)); sleep 0.016
      done ) &
    driver=$!
    sleep 1
  fi
  local t0 c0 t1 c1
  t0=$(date +%s%N); c0=$(cpu_ticks "$pid")
  sleep "$MEASURE"
  t1=$(date +%s%N); c1=$(cpu_ticks "$pid")
  [ -n "$driver" ] && { kill "$driver"; wait "$driver" 2>/dev/null || true; xdotool mouseup 1 || true; }
  kill -TERM "$pid"; wait "$pid" || true
  local from=$(( (t0 - ${launch:-0}) ))
  python3 - "$stats" "$name" "$c0" "$c1" "$t0" "$t1" "$hz" <<'PY'
import json, sys
stats, name, c0, c1, t0, t1, hz = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
wall = (t1 - t0) / 1e9
cores = (c1 - c0) / hz / wall
try:
    s = json.load(open(stats))
except FileNotFoundError:  # a build from before the frame figures: CPU use alone
    print(json.dumps({"screen": name, "cpu_cores": round(cores, 3), "wall_s": round(wall, 2),
                      "presented_per_s": None, "frames_per_s": None, "scene": None}))
    sys.exit(0)
# Whole seconds of the launch-based figures that lie inside the measured window are
# not known here exactly: use every second after the settle but the last.
pres = s["presented_by_second"][:-1]
ran = s["frames_by_second"][:-1]
k = max(1, int(round(wall)))
print(json.dumps({"screen": name, "cpu_cores": round(cores, 3), "wall_s": round(wall, 2),
                  "presented_per_s": round(sum(pres[-k:]) / k, 1), "frames_per_s": round(sum(ran[-k:]) / k, 1),
                  "scene": s["scenes"][-1]["scene"] if s["scenes"] else None}))
PY
}

{
  echo "{\"label\": \"$label\", \"load_average_at_start\": $(cut -d' ' -f1 /proc/loadavg), \"measure_s\": $MEASURE, \"screens\": ["
  run menu 4 menu; echo ","
  run finished_demonstration "$DEMO_DONE" "demo:$DEMO"; echo ","
  run drawing_on_the_board 4 draw drive; echo ","
  run trace_left_alone "$TRACE_SETTLE" "trace:$TRACE"
  echo "]}"
}
