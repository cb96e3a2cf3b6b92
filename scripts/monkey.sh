#!/usr/bin/env bash
# The monkey over every screen: seeded random input through the real game binary
# (headless, --fast), from the logo and from each --open screen.
#   usage: scripts/monkey.sh [BUILD_DIR] [SEEDS] [EVENTS]    (defaults: build/asan 3 10000)
# The (screen, seed) runs go side by side, MONKEY_JOBS at a time (default: half the
# cores); MONKEY_SCREENS="lesson:CAT/1 draw" runs only those screens (names as in the table).
# Each (screen, seed) run gets a fresh writable folder (the gallery's starts with the
# pictures that the drawing board's run of the same seed saved). When the child ends the
# game (the exit dialog), it is started again on the same screen with the events that
# are left, under a seed of its own.
# A run fails on a crash, a sanitizer report, an exit code other than 0, a frame loop
# that stops (no progress within the time limit) or an unexpected change in the
# writable folder (the binary checks that after every event). Prints one table row per
# screen; exits non-zero when any run failed, naming the command that repeats it.
set -uo pipefail

build=${1:-build/asan}
seeds=${2:-3}
events=${3:-10000}
binary="$build/platform/drawing-lessons"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work="$build/monkey"

[ -x "$binary" ] || { echo "monkey: no game binary at $binary (build it first)" >&2; exit 1; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=66"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=66"
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0:use_tls=0"

# The screens, in an order where the drawing board runs before the gallery.
screens=(logo menu "selector:1" "selector:2" "selector:3" "lesson:CAT/1" "demo:CAT/1" "trace:CAT/1"
         "colour:CAT/1" draw gallery more more-vertical)
# The screens to run, as indexes into that list (a screen's seeds do not depend on
# which others run).
chosen=("${!screens[@]}")
if [ -n "${MONKEY_SCREENS:-}" ]; then
  chosen=()
  for wanted in $MONKEY_SCREENS; do
    found=0
    for index in "${!screens[@]}"; do [ "${screens[$index]}" = "$wanted" ] && found=1; done
    ((found)) || { echo "monkey: no screen '$wanted' (screens: ${screens[*]})" >&2; exit 1; }
  done
  for index in "${!screens[@]}"; do
    for wanted in $MONKEY_SCREENS; do [ "${screens[$index]}" = "$wanted" ] && chosen+=("$index"); done
  done
fi

rm -rf "$work"
mkdir -p "$work"
parallel=${MONKEY_JOBS:-$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))}

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
num() { local v; v=$(field "$1" "$2"); echo "${v:-0}"; }

# One (screen, seed) run, over as many launches as it takes: its sums into
# $work/result-INDEX-SEED ("events frames saves deletes ends tracer-faults result
# reached"), its failure into $work/fail-INDEX-SEED.
run_seed() {
  local index=$1 seed=$2 tracer_faults=0
  local screen_pattern=${screens[$index]} category screen run data left launch log rc line played fault why limit
  local sum_events=0 sum_frames=0 sum_saves=0 sum_deletes=0 sum_ends=0 reached="" result="ok"
  category="classification$(( (seed - 1) % 6 + 1 ))"
  screen=${screen_pattern/CAT/$category}
  run="$work/${screen//[:\/]/_}-$seed"
  data="$run/data"
  mkdir -p "$data"
  if [ "$screen_pattern" = gallery ] && compgen -G "$work/draw-$seed/data/*.png" >/dev/null; then
    cp "$work/draw-$seed/data/"*.png "$work/draw-$seed/data/settings.json" "$data/" 2>/dev/null
  fi
  left=$events launch=0
  while ((left > 0)); do
    launch=$((launch + 1))
    log="$run/launch-$launch.log"
    # Generous: a sanitizer build on a loaded machine plays some tens of events a second.
    limit=$((120 + left / 20))
    timeout -s KILL "$limit" "$binary" --headless --fast --data-dir "$data" --open "$screen" \
      --seed $((seed * 100000 + index * 1000 + launch)) --monkey "$left" >"$log.out" 2>"$log"
    rc=$?
    line=$(grep '^monkey:' "$log.out" | tail -1)
    if ((rc != 0)) && [ -z "$line" ] && grep -q 'that screen is not in this build yet' "$log"; then
      result="absent"
      break
    fi
    played=$(num events "$line")
    fault=$(sed -n 's/.* fault=//p' <<<"$line")
    sum_events=$((sum_events + played))
    sum_frames=$((sum_frames + $(num frames "$line")))
    sum_saves=$((sum_saves + $(num saves "$line")))
    sum_deletes=$((sum_deletes + $(num deletes "$line")))
    reached="$reached,$(field screens "$line")"
    why=""
    # LeakSanitizer's own tracer sometimes dies at exit while the GL driver's threads
    # wind down ("LeakSanitizer has encountered a fatal error"): the run itself was
    # whole, so that alone is counted apart, not as a fault of the game.
    if ((rc != 0)) && [ "$fault" = none ] && grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
       ! grep -qE 'ERROR: (Address|Leak)Sanitizer: |runtime error:' "$log"; then
      tracer_faults=$((tracer_faults + 1))
      rc=0
    fi
    if ((rc == 137)); then why="stalled: no end within ${limit}s";
    elif grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then why="sanitizer report";
    elif ((rc != 0)); then why="exit code $rc${fault:+: $fault}";
    elif [ -z "$line" ]; then why="no report line";
    fi
    if [ -n "$why" ]; then
      result="FAIL"
      echo "monkey: $screen seed $seed launch $launch failed ($why); log: $log" >&2
      echo "  repeat: $binary --headless --fast --data-dir DIR --open $screen --seed $((seed * 100000 + index * 1000 + launch)) --monkey $left" >&2
      grep -m 5 -E 'ERROR|runtime error|SUMMARY|#[0-9] ' "$log" >&2
      break
    fi
    if [ "$(field ended "$line")" = 1 ]; then sum_ends=$((sum_ends + 1)); fi
    # A game that ends before its first event would never get through its events.
    if ((played == 0)); then
      result="FAIL"
      echo "monkey: $screen seed $seed launch $launch played no event" >&2
      break
    fi
    left=$((left - played))
  done
  echo "$sum_events $sum_frames $sum_saves $sum_deletes $sum_ends $tracer_faults $result ${reached:-,}" \
    >"$work/result-$index-$seed"
}

# Every run but the gallery's, MONKEY_JOBS at a time, then the gallery's, which start
# from the pictures of the drawing board's runs.
gallery_index=""
for index in "${chosen[@]}"; do
  if [ "${screens[$index]}" = gallery ]; then gallery_index=$index; continue; fi
  for ((seed = 1; seed <= seeds; seed++)); do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
    run_seed "$index" "$seed" 2>"$work/fail-$index-$seed" &
  done
done
wait
if [ -n "$gallery_index" ]; then
  for ((seed = 1; seed <= seeds; seed++)); do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
    run_seed "$gallery_index" "$seed" 2>"$work/fail-$gallery_index-$seed" &
  done
  wait
fi

printf '%-26s %6s %8s %9s %7s %7s %6s %8s  %s\n' screen seeds events frames saves deletes ends result "screens reached"
failed=0 tracer_faults=0
for index in "${chosen[@]}"; do
  row_seeds=0 row_events=0 row_frames=0 row_saves=0 row_deletes=0 row_ends=0 result="ok" reached=""
  for ((seed = 1; seed <= seeds; seed++)); do
    read -r events_ frames_ saves_ deletes_ ends_ tracer_ result_ reached_ <"$work/result-$index-$seed" ||
      { events_=0 frames_=0 saves_=0 deletes_=0 ends_=0 tracer_=0 result_=FAIL reached_=,; }
    tracer_faults=$((tracer_faults + tracer_))
    if [ "$result_" = absent ]; then result=absent; break; fi
    [ "$result_" = FAIL ] && result=FAIL
    [ "$result_" = ok ] && row_seeds=$((row_seeds + 1))
    row_events=$((row_events + events_)) row_frames=$((row_frames + frames_)) row_saves=$((row_saves + saves_))
    row_deletes=$((row_deletes + deletes_)) row_ends=$((row_ends + ends_)) reached="$reached,$reached_"
  done
  if [ "$result" = absent ]; then
    printf '%-26s %6s %8s %9s %7s %7s %6s %8s  %s\n' "${screens[$index]}" - - - - - - absent "(not in this build)"
    continue
  fi
  [ "$result" = FAIL ] && failed=1
  reached=$(tr ',' '\n' <<<"$reached" | grep -v -e '^$' -e '^Transition' | sort -u | paste -sd, -)
  printf '%-26s %6d %8d %9d %7d %7d %6d %8s  %s\n' "${screens[$index]}" "$row_seeds" "$row_events" "$row_frames" \
    "$row_saves" "$row_deletes" "$row_ends" "$result" "$reached"
done
cat "$work"/fail-* >&2 2>/dev/null
((tracer_faults)) && echo "($tracer_faults launch(es) ended with LeakSanitizer's tracer failing at exit; not counted)"
exit $failed
