#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each.
#   usage: scripts/run-fuzzers.sh [BUILD_DIR] [SECONDS]    (defaults: build/fuzz 60)
# Each target starts from its seed corpus in tests/fixtures/fuzz/corpus/<name>/ (read only),
# and from BUILD_DIR/fuzz-seeds/<name>/ where the build writes seeds (the font target's); new
# inputs go to BUILD_DIR/fuzz-corpus/<name>/ and crashes to BUILD_DIR/fuzz-artifacts/.
# Exits non-zero when a target finds a fault.
set -euo pipefail

build=${1:-build/fuzz}
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz (configure and build with --preset fuzz)" >&2
  exit 1
fi

status=0
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts"
  mkdir -p "$corpus" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-")
  [ -f "$source_dir/fuzz/tokens.dict" ] && args+=(-dict="$source_dir/fuzz/tokens.dict")
  seeds=("$source_dir/tests/fixtures/fuzz/corpus/$name")
  [ -d "$build/fuzz-seeds/$name" ] && seeds+=("$build/fuzz-seeds/$name")
  echo "== fuzzing $name for ${seconds}s"
  if ! "$target" "${args[@]}" "$corpus" "${seeds[@]}"; then
    echo "== $name found a fault; the input is in $artifacts/" >&2
    status=1
  fi
done
exit $status
