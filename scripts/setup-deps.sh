#!/usr/bin/env bash
# Installs the Debian packages the build, the content builder and the tests need, and
# fetches the library sources that the browser build and the Android check use
# (scripts/fetch-sources.sh, once). Runs apt-get only when something is missing; uses
# sudo when not root.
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
  # The Android compile check: AOSP's JNI and log headers, arm64 C and C++ library headers.
  android-libnativehelper-dev android-liblog-dev libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross
  # The browser build and its test: emscripten, apt-get source, Chromium for playwright-core.
  emscripten dpkg-dev chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/fetch-sources.sh"
