#!/usr/bin/env bash
# Compiles every C++ source that the Android library takes (platform/android, engine, game),
# and the SDL pieces every shell shares (platform/sdl), so that they stay ready for it,
# the way the NDK's clang does for the app's arm64 build: --target=aarch64-linux-android<minSdk>
# (minSdk and the arm64-v8a ABI read from platform/android/build.gradle), -fsyntax-only, with
# AOSP's <jni.h> (android-libnativehelper-dev) and <android/log.h> (android-liblog-dev),
# the SDL2 and SDL2_mixer headers of their sources (SDL picks SDL_config_android.h there),
# and the project's warnings as errors. No NDK is packaged for Debian: its C and C++
# library headers stand in as the arm64 cross headers of glibc and libstdc++.
#
#   check-native.sh SOURCE_ROOT THIRD_PARTY_SRC WORK_DIR [-DNAME=VALUE | -WFLAG ...]
# Extra arguments are added to every compile line (the build's host definitions and
# warning flags, handed in by CMake so that they stay those of the real build).
# Prints one line per failing file and the compiler's messages; exits 1 when any fails,
# 77 (a skip) when a header it needs is not installed.
set -euo pipefail
ROOT="$1"; THIRD="$2"; WORK="$3"; shift 3
EXTRA=("$@")

GRADLE="$ROOT/platform/android/build.gradle"
MIN_SDK=$(sed -n 's/^ *minSdk \([0-9][0-9]*\) *$/\1/p' "$GRADLE" | head -1)
if [ -z "$MIN_SDK" ]; then echo "android check: no minSdk in $GRADLE" >&2; exit 1; fi
if ! grep -q "abiFilters .*'arm64-v8a'" "$GRADLE"; then
  echo "android check: $GRADLE builds no arm64-v8a library, the ABI this check compiles for" >&2; exit 1
fi
TARGET="aarch64-linux-android$MIN_SDK"

CLANG="${CLANGXX:-clang++}"
RESOURCE_DIR="$("$CLANG" -print-resource-dir)"
CROSS=/usr/aarch64-linux-gnu/include
GCCVER=$(ls "$CROSS/c++" 2>/dev/null | sort -V | tail -1)
# Without one of its headers the check cannot run: it says which, and exits 77, which
# ctest reports as a skip (a machine that could not fetch the SDL sources still builds).
for need in "$CROSS/c++/$GCCVER" /usr/include/android/nativehelper/jni.h /usr/include/android/android/log.h \
            "$THIRD/libsdl2/include/SDL_config_android.h" "$THIRD/libsdl2-mixer/include/SDL_mixer.h"; do
  if [ -z "$GCCVER" ] || [ ! -e "$need" ]; then
    echo "android check: SKIPPED, missing $need (scripts/setup-deps.sh installs and fetches it)"
    exit 77
  fi
done

# Third-party headers the engine includes, each from one place, so that no host
# (x86_64) header is found by accident.
SHIM="$WORK/include"
rm -rf "$SHIM"; mkdir -p "$SHIM/SDL2"
cp "$THIRD"/libsdl2/include/*.h "$SHIM/SDL2/"
cp "$THIRD"/libsdl2-mixer/include/SDL_mixer.h "$SHIM/SDL2/"
# SDL's own SDL_config.h chooses by platform; a generated one (cmake) is not there.
for h in GLES2 GLES3 EGL KHR rapidjson curl; do
  for base in /usr/include /usr/include/x86_64-linux-gnu; do
    if [ -d "$base/$h" ]; then ln -s "$base/$h" "$SHIM/$h"; break; fi
  done
done
for h in png.h pngconf.h pnglibconf.h zlib.h zconf.h tinyxml2.h; do
  for base in /usr/include /usr/include/libpng16; do
    if [ -f "$base/$h" ]; then ln -sf "$base/$h" "$SHIM/$h"; break; fi
  done
done
ln -s /usr/include/stb "$SHIM/stb"

FLAGS=(--target="$TARGET" -std=c++20 -fsyntax-only -fPIC
  -nostdinc -nostdinc++
  -isystem "$CROSS/c++/$GCCVER" -isystem "$CROSS/c++/$GCCVER/aarch64-linux-gnu"
  -isystem "$RESOURCE_DIR/include" -isystem "$CROSS"
  -isystem /usr/include/android/nativehelper -isystem /usr/include/android
  -isystem "$SHIM" -isystem "$SHIM/SDL2" -isystem "$SHIM/stb"
  -I "$ROOT" "${EXTRA[@]}")

# Every source the Android library is made of, and the shared SDL shell pieces, found by
# name so that new files count.
mapfile -t SOURCES < <(cd "$ROOT" && find platform/android platform/sdl engine game -name '*.cpp' | sort)
if [ ${#SOURCES[@]} -lt 10 ]; then echo "android check: only ${#SOURCES[@]} sources found under $ROOT" >&2; exit 1; fi

LOGS="$WORK/logs"; rm -rf "$LOGS"; mkdir -p "$LOGS"
export CLANG LOGS ROOT
printf '%s\n' "${SOURCES[@]}" | xargs -P "${JOBS:-2}" -I{} bash -c '
  f="$1"; shift
  log="$LOGS/$(echo "$f" | tr / _).log"
  (cd "$ROOT" && "$CLANG" "$@" "$f") >"$log" 2>&1 || mv "$log" "$log.failed"
' _ {} "${FLAGS[@]}"

failed=("$LOGS"/*.failed)
if [ -e "${failed[0]}" ]; then
  for f in "${failed[@]}"; do
    echo "FAILED: $(basename "$f" .log.failed | tr _ /)"
    head -40 "$f"
  done
  echo "android check: ${#failed[@]} of ${#SOURCES[@]} sources do not compile for Android"
  exit 1
fi
echo "android check: ${#SOURCES[@]} sources compile for $TARGET"
