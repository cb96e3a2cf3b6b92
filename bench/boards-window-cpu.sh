#!/usr/bin/env bash
# CPU use of the game in a real window on the two boards, per second of wall time:
# resting on the board, and while a mouse draws on it without pause. The game runs
# under its own Xvfb; xdotool moves the pointer. Prints one JSON object (also into
# --out FILE). Usage: bench/boards-window-cpu.sh [BUILD_DIR] [--out FILE] [--seconds N]
#
# CPU is utime + stime of the game's process (all its threads, the GL driver's included)
# from /proc, over the measured span only; 1.0 means one core kept busy.
set -euo pipefail
build_dir="build/release"
out=""
seconds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) build_dir="$1"; shift ;;
  esac
done
game="$build_dir/platform/drawing-lessons"
[ -x "$game" ] || { echo "no game binary at $game" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU per wall second of process $1 over $seconds, while "$2" runs (a command or "rest").
measure() {
  local pid=$1 what=$2 t0 t1 c0 c1
  c0=$(cpu_ticks "$pid"); t0=$(date +%s.%N)
  if [ "$what" = rest ]; then
    sleep "$seconds"
  else
    local end; end=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -lt "$end" ]; do
      # Scribbles over the middle of the board, as a child's finger.
      xdotool mousemove --sync 420 250 mousedown 1 \
        mousemove 520 330 mousemove 640 260 mousemove 740 380 mousemove 600 420 mousemove 480 300 \
        mouseup 1 >/dev/null 2>&1
    done
  fi
  c1=$(cpu_ticks "$pid"); t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v hz="$ticks" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (c / hz) / (b - a) }'
}

rows=()
for screen in colour:classification1/1 draw; do
  mkdir -p "$work/data"
  "$game" --open "$screen" --data-dir "$work/data" >/dev/null 2>&1 &
  game_pid=$!
  for _ in $(seq 100); do xdotool search --pid "$game_pid" >/dev/null 2>&1 && break; sleep 0.1; done
  wid=$(xdotool search --pid "$game_pid" | head -1)
  xdotool windowmove "$wid" 0 0 >/dev/null 2>&1 || true
  sleep 2
  rest=$(measure "$game_pid" rest)
  drawing=$(measure "$game_pid" draw)
  peak_kib=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=""
  rm -rf "$work/data"
  rows+=("\"${screen%%:*}\": {\"cpu_per_wall_second_resting\": $rest, \"cpu_per_wall_second_drawing\": $drawing, \"peak_rss_mib\": $((peak_kib / 1024))}")
done

load=$(cut -d' ' -f1 /proc/loadavg)
json="{\"surface\": \"Xvfb window 1136x640\", \"seconds_each\": $seconds, \"load_average_at_end\": $load, $(IFS=,; echo "${rows[*]}")}"
echo "$json"
[ -z "$out" ] || echo "$json" >"$out"
