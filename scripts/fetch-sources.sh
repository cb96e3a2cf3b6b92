#!/usr/bin/env bash
# Fetches the upstream sources of the libraries that the browser build compiles itself
# (and whose headers the Android check reads) from Debian's source packages, into
# build/third-party/src/<source package>. The deb-src entry is handed to apt through its options,
# in a private state folder: the system's package lists are not touched.
# Runs once; later calls find the unpacked folders and return at once.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${DL_THIRD_PARTY_DIR:-$ROOT/build/third-party}"

SOURCES=(libsdl2 libsdl2-mixer zlib libpng1.6 tinyxml2)

need=()
for name in "${SOURCES[@]}"; do
  [ -d "$OUT/src/$name" ] || need+=("$name")
done
[ ${#need[@]} -eq 0 ] && exit 0

echo "Fetching Debian source packages: ${need[*]}"
APT="$OUT/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$OUT/downloads" "$OUT/src"
cat > "$APT/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/none"
          -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "APT::Sandbox::User=root")
apt-get "${APT_OPTS[@]}" -qq update
(cd "$OUT/downloads" && apt-get "${APT_OPTS[@]}" -qq source --download-only "${need[@]}")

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
