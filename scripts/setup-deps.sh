#!/usr/bin/env bash
# Installs the Debian packages the build, the content builder and the tests need, and
# fetches the sources that the Android build compiles and whose headers the Android check
# reads (SDL2, SDL2_mixer, libpng, TinyXML-2: scripts/fetch-sources.sh, once). Runs apt-get only when something is missing; uses
# sudo when not root.
#   setup-deps.sh        the desktop build and `make test`
#   setup-deps.sh web    also the browser build and its test (make web, make web-test):
#                        emscripten, Chromium, the other library sources, playwright-core
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  clang libclang-rt-dev
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev zlib1g-dev libstb-dev
  libtinyxml2-dev rapidjson-dev
  libcurl4-openssl-dev
  libcairo2-dev libmp3lame-dev
  libgtest-dev libgmock-dev googletest
  openjdk-17-jdk-headless
  fonts-dejavu-core
  # The desktop install's checks: the AppStream validator and the desktop entry's.
  appstream desktop-file-utils
  # The rounded face for early readers that every label and every drawn word uses.
  fonts-sil-andika
  # The spoken lines: Festival with its HTS voice speaks them, sox trims and levels them.
  festival festvox-us-slt-hts sox
  # The Android compile check: AOSP's JNI and log headers, arm64 C and C++ library headers.
  android-libnativehelper-dev android-liblog-dev libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross
  # The Android package check: aapt and the framework resources it links the manifest against.
  aapt android-framework-res
)
WEB=0
if [ "${1:-}" = web ]; then
  WEB=1
  # The browser build and its test: emscripten, Chromium for playwright-core (and npm to
  # install that, where node came without it).
  # optipng recompresses the browser packs' pictures, losslessly (the desktop's stay as made).
  PACKAGES+=(emscripten chromium optipng)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Another package install may hold the package tool's locks (a busy or freshly booted
# machine): wait for it rather than fail. apt-get waits for the install lock itself
# (DPkg::Lock::Timeout); the package lists' lock has no such wait, so "update" is tried
# again while another update holds it. Both waits end after DL_APT_LOCK_WAIT seconds.
LOCK_WAIT="${DL_APT_LOCK_WAIT:-900}"
apt_get() { $SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@"; }
update_lists() {
  local waited=0 out said=0
  while ! out=$(apt_get update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$out" || ((waited >= LOCK_WAIT)); then
      printf '%s\n' "$out" >&2
      return 1
    fi
    ((said)) || echo "setup-deps: another package tool holds the package lists' lock; waiting (up to ${LOCK_WAIT} s)"
    said=1
    sleep 2
    waited=$((waited + 2))
  done
  [ -z "$out" ] || printf '%s\n' "$out"
}

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  update_lists
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

HERE="$(cd "$(dirname "$0")" && pwd)"
if [ "$WEB" -eq 0 ]; then
  bash "$HERE/fetch-sources.sh"
else
  bash "$HERE/fetch-sources.sh" libsdl2 libsdl2-mixer zlib libpng1.6 tinyxml2
  # playwright-core from npm, at the version its lock file names; its browser is Debian's.
  if [ ! -d "$HERE/../tests/web/node_modules/playwright-core" ]; then
    (cd "$HERE/../tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
