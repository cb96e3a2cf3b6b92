#!/usr/bin/env bash
# Fetches the upstream sources of libraries that the build uses beyond their installed
# packages, from Debian's source packages, into build/third-party/src/<source package>:
#   fetch-sources.sh [SOURCE_PACKAGE ...]   (default: what the Android build compiles, SDL2,
#                                            SDL2_mixer, libpng and TinyXML-2; the Android
#                                            check reads SDL's headers from the first two)
# The source entries are the system's own package sources as deb-src, handed to apt through
# its options with a private state folder: the system's package lists are not touched.
# A folder that is already unpacked is not fetched again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${DL_THIRD_PARTY_DIR:-$ROOT/build/third-party}"

SOURCES=("$@")
[ ${#SOURCES[@]} -eq 0 ] && SOURCES=(libsdl2 libsdl2-mixer libpng1.6 tinyxml2)

need=()
for name in "${SOURCES[@]}"; do
  [ -d "$OUT/src/$name" ] || need+=("$name")
done
[ ${#need[@]} -eq 0 ] && exit 0

echo "Fetching Debian source packages: ${need[*]}"
APT="$OUT/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/sources.list.d" "$OUT/downloads" "$OUT/src"
# deb822 files (Types: deb) and one-line lists (deb URI SUITE ...), turned into source entries.
# With "main-only", the security archive's entries are left out: some mirrors carry its
# binary packages but not its sources, and the release's own source then serves.
write_lists() {
  rm -f "$APT"/sources.list.d/*
  local n=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    # One stanza per paragraph; "main-only" drops the stanzas of the security archive.
    awk -v skip="${1:-}" 'BEGIN { RS = ""; ORS = "\n\n" }
      skip == "main-only" && /URIs:[^\n]*security/ { next }
      { gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
      "$f" > "$APT/sources.list.d/$n.sources"
  done
  : > "$APT/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    if [ "${1:-}" = main-only ]; then
      sed -nE '/security/d; s/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "$APT/sources.list"
    else
      sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "$APT/sources.list"
    fi
  done
}
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/sources.list.d"
          -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "APT::Sandbox::User=root")
fetch() {
  apt-get "${APT_OPTS[@]}" -qq update &&
    (cd "$OUT/downloads" && apt-get "${APT_OPTS[@]}" -qq source --download-only "${need[@]}")
}
write_lists
if ! fetch; then
  echo "fetch-sources: retrying from the release's own sources, without the security archive"
  rm -rf "$APT/lists" "$OUT/downloads"
  mkdir -p "$APT/lists/partial" "$OUT/downloads"
  write_lists main-only
  fetch
fi

# The upstream tarball holds one top folder, which becomes src/<source package>.
for name in "${need[@]}"; do
  tarball=$(ls "$OUT/downloads/$name"_*.orig.tar.* 2>/dev/null | head -1)
  if [ -z "$tarball" ]; then echo "fetch-sources: no upstream tarball for $name" >&2; exit 1; fi
  tmp=$(mktemp -d "$OUT/src/.unpack.XXXXXX")
  tar -xf "$tarball" -C "$tmp"
  top=("$tmp"/*)
  if [ ${#top[@]} -ne 1 ] || [ ! -d "${top[0]}" ]; then
    echo "fetch-sources: $tarball does not hold one top folder" >&2
    rm -rf "$tmp"; exit 1
  fi
  mv "${top[0]}" "$OUT/src/$name"
  rmdir "$tmp"
done
