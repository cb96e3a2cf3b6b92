#!/usr/bin/env bash
# Configures the Android build (platform/android/CMakeLists.txt) on this machine, without
# the NDK: ANDROID is set by hand, the host's compilers stand in for the NDK's clang and an
# empty folder for the NDK (SDL's CMake adds the NDK's cpufeatures source, here two empty
# files). That runs every line of the build's CMake: SDL2, SDL2_mixer, libpng and TinyXML-2
# from the fetched sources with the options it sets, the engine's and the game's targets on
# the libraries under the names they use, and the game library; then checks that the
# libraries the app loads (SDL2, drawinglessons) are targets of the build. Nothing is built.
#
#   check-cmake.sh SOURCE_ROOT THIRD_PARTY_SRC WORK_DIR
# Exits 1 when configuring fails, 77 (a skip) when the fetched sources are missing.
set -euo pipefail
ROOT="$1"; THIRD="$2"; WORK="$3"
for source in libsdl2 libsdl2-mixer libpng1.6 tinyxml2; do
  if [ ! -f "$THIRD/$source/CMakeLists.txt" ]; then
    echo "android cmake check: SKIPPED, missing $THIRD/$source (scripts/fetch-sources.sh fetches it)"
    exit 77
  fi
done
rm -rf "$WORK"; mkdir -p "$WORK/ndk/sources/android/cpufeatures"
touch "$WORK/ndk/sources/android/cpufeatures/cpu-features.c" "$WORK/ndk/sources/android/cpufeatures/cpu-features.h"
if ! cmake -S "$ROOT/platform/android" -B "$WORK/build" -DANDROID=ON -DANDROID_NDK="$WORK/ndk" \
     -DDL_THIRD_PARTY_SRC="$THIRD" >"$WORK/configure.log" 2>&1; then
  cat "$WORK/configure.log"
  echo "android cmake check: platform/android/CMakeLists.txt does not configure"
  exit 1
fi
targets=$(cmake --build "$WORK/build" --target help)
for target in drawinglessons SDL2 SDL2_mixer png_static tinyxml2 dl_engine dl_engine_jni dl_game; do
  if ! grep -qx "\.\.\. $target" <<<"$targets"; then
    echo "android cmake check: the build has no target $target"
    exit 1
  fi
done
echo "android cmake check: platform/android configures with SDL2, SDL2_mixer, libpng, TinyXML-2 and the game library"
