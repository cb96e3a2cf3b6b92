#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten, from the Debian sources that
# scripts/fetch-sources.sh unpacked: SDL2 and SDL2_mixer (their own CMake builds, through
# emcmake), zlib, libpng and TinyXML-2 (a handful of files each, compiled directly).
# All of it is built with -pthread: the engine decodes pictures and writes PNG files on
# worker threads, which the browser runs as web workers over shared memory.
#
# Everything goes into build/web-deps/prefix. What was built is named by a key: this
# script, emscripten's package version and the Debian versions of the five sources (their
# .dsc files). A stamp in the prefix holds the key, so a later run with the same key
# returns at once. A copy of the prefix is kept outside the checkout, in the cache folder
# DL_CACHE_DIR (default $XDG_CACHE_HOME/drawing-lessons, else ~/.cache/drawing-lessons),
# under the same key, so a clean clone copies it instead of building (about 11 minutes on
# two cores). A changed key builds afresh; a cache entry is used only when whole (its own
# stamp is written last); DL_CACHE_DIR set to nothing turns the cache off.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
THIRD="${DL_THIRD_PARTY_DIR:-$ROOT/build/third-party}"
SRC="$THIRD/src"
OUT="${DL_WEB_DEPS_DIR:-$ROOT/build/web-deps}"
PREFIX="$OUT/prefix"
JOBS="${JOBS:-$(nproc)}"
STAMP="$PREFIX/.built"
SOURCES=(libsdl2 libsdl2-mixer zlib libpng1.6 tinyxml2)
CACHE="${DL_CACHE_DIR-${XDG_CACHE_HOME:-$HOME/.cache}/drawing-lessons}"
# emscripten's optimising link steps load acorn and terser from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

bash "$ROOT/scripts/fetch-sources.sh" "${SOURCES[@]}"

# The key; empty (no cache) when a source's version is not known.
key_of() {
  local name dsc versions=""
  for name in "${SOURCES[@]}"; do
    dsc=$(ls "$THIRD/downloads/${name}_"*.dsc 2>/dev/null | head -1)
    [ -n "$dsc" ] || return 0
    versions+="$(basename "$dsc") "
  done
  { cat "$0"; echo "$versions"; dpkg-query -W -f='${Version}' emscripten 2>/dev/null; } | sha256sum | cut -c1-16
}
KEY=$(key_of)
if [ -n "$KEY" ] && [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$KEY" ]; then exit 0; fi

ENTRY=""
if [ -n "$CACHE" ] && [ -n "$KEY" ]; then
  ENTRY="$CACHE/web-deps-$KEY"
  if [ -f "$ENTRY/prefix/.built" ] && [ "$(cat "$ENTRY/prefix/.built")" = "$KEY" ]; then
    rm -rf "$OUT"
    mkdir -p "$OUT"
    if cp -a "$ENTRY/prefix" "$OUT/prefix.new" && mv "$OUT/prefix.new" "$PREFIX"; then
      echo "web libraries from the cache: $ENTRY"
      exit 0
    fi
    echo "build-web-deps: could not copy $ENTRY; building the libraries" >&2
  fi
fi

rm -rf "$OUT"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$OUT/obj"
CFLAGS_WEB="-O2 -pthread"
start=$(date +%s)

# zlib
mkdir -p "$OUT/obj/zlib"
(cd "$SRC/zlib" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
   echo "emcc -c $CFLAGS_WEB -DHAVE_UNISTD_H -DHAVE_STDARG_H $f.c -o $OUT/obj/zlib/$f.o"
 done) | (cd "$SRC/zlib" && xargs -P "$JOBS" -I{} sh -c '{}')
emar rcs "$PREFIX/lib/libz.a" "$OUT"/obj/zlib/*.o
cp "$SRC/zlib/zlib.h" "$SRC/zlib/zconf.h" "$PREFIX/include/"

# libpng, with its prebuilt configuration header
mkdir -p "$OUT/obj/png"
cp "$SRC/libpng1.6/scripts/pnglibconf.h.prebuilt" "$PREFIX/include/pnglibconf.h"
cp "$SRC/libpng1.6/png.h" "$SRC/libpng1.6/pngconf.h" "$PREFIX/include/"
(cd "$SRC/libpng1.6" && for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
   echo "emcc -c $CFLAGS_WEB -DPNG_ARM_NEON_OPT=0 -I$PREFIX/include $f.c -o $OUT/obj/png/$f.o"
 done) | (cd "$SRC/libpng1.6" && xargs -P "$JOBS" -I{} sh -c '{}')
emar rcs "$PREFIX/lib/libpng.a" "$OUT"/obj/png/*.o

# TinyXML-2
em++ -c $CFLAGS_WEB "$SRC/tinyxml2/tinyxml2.cpp" -o "$OUT/obj/tinyxml2.o"
emar rcs "$PREFIX/lib/libtinyxml2.a" "$OUT/obj/tinyxml2.o"
cp "$SRC/tinyxml2/tinyxml2.h" "$PREFIX/include/"

# SDL2: video (WebGL through its EGL layer), events, audio, timers; POSIX threads.
emcmake cmake -S "$SRC/libsdl2" -B "$OUT/sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL_THREADS=ON >"$OUT/sdl2.log"
cmake --build "$OUT/sdl2" -j "$JOBS" >>"$OUT/sdl2.log"
cmake --install "$OUT/sdl2" >>"$OUT/sdl2.log"

# SDL2_mixer: WAVE and MP3 (dr_mp3, built in); nothing loaded at run time.
emcmake cmake -S "$SRC/libsdl2-mixer" -B "$OUT/mixer" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON >"$OUT/mixer.log"
cmake --build "$OUT/mixer" -j "$JOBS" >>"$OUT/mixer.log"
cmake --install "$OUT/mixer" >>"$OUT/mixer.log"

echo "${KEY:-unknown}" > "$STAMP"
echo "web libraries built in $(( $(date +%s) - start )) s into $PREFIX"

# Into the cache: a whole copy under a temporary name, then renamed into place; the
# entries of other keys but the two newest go.
if [ -n "$ENTRY" ] && mkdir -p "$CACHE" 2>/dev/null && tmp=$(mktemp -d "$CACHE/.web-deps-XXXXXX" 2>/dev/null); then
  chmod 755 "$tmp"
  if cp -a "$PREFIX" "$tmp/prefix" && { rm -rf "$ENTRY"; mv -T "$tmp" "$ENTRY"; }; then
    echo "web libraries kept in the cache: $ENTRY"
    { ls -1dt "$CACHE"/web-deps-* 2>/dev/null | grep -vxF "$ENTRY" | tail -n +3 | xargs -r rm -rf; } || true
  else
    echo "build-web-deps: could not keep the libraries in $CACHE (building them again next time)" >&2
  fi
  rm -rf "$tmp"
fi
