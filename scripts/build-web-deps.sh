#!/usr/bin/env bash
# Builds the libraries of the browser build with emscripten, from the Debian sources that
# scripts/fetch-sources.sh unpacked: SDL2 and SDL2_mixer (their own CMake builds, through
# emcmake), zlib, libpng and TinyXML-2 (a handful of files each, compiled directly).
# Everything goes into build/web-deps/prefix; a stamp there makes later runs return at once.
# All of it is built with -pthread: the engine decodes pictures and writes PNG files on
# worker threads, which the browser runs as web workers over shared memory.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SRC="${DL_THIRD_PARTY_DIR:-$ROOT/build/third-party}/src"
OUT="${DL_WEB_DEPS_DIR:-$ROOT/build/web-deps}"
PREFIX="$OUT/prefix"
JOBS="${JOBS:-$(nproc)}"
# Bump when the flags or the set of libraries change, so old builds are redone.
STAMP="$PREFIX/.built-3"
[ -f "$STAMP" ] && exit 0
# emscripten's optimising link steps load acorn and terser from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

bash "$ROOT/scripts/fetch-sources.sh" libsdl2 libsdl2-mixer zlib libpng1.6 tinyxml2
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

touch "$STAMP"
echo "web libraries built in $(( $(date +%s) - start )) s into $PREFIX"
