#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user's system gets, as a
# distribution would: the binary, the resource root under share/, the desktop entry, the icon
# theme, the AppStream metainfo (appstreamcli validate), the manual page (groff, no
# warnings), --version and a --help that names no file the install lacks, and no build
# path among the binary's strings. Then runs the installed binary headless from a folder that
# is neither the build tree nor the prefix, and checks that it read the installed resources
# and reached the main menu.
#   check-install.sh BUILD_DIR WORK_DIR
set -euo pipefail
BUILD="$1"; WORK="$2"
rm -rf "$WORK"; mkdir -p "$WORK/elsewhere"
PREFIX="$WORK/prefix"
fail() { echo "install check: $*"; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || { cat "$WORK/install.log"; fail "cmake --install failed"; }

BIN="$PREFIX/bin/drawing-lessons"
RES="$PREFIX/share/drawing-lessons/resources"
ENTRY="$PREFIX/share/applications/drawing-lessons.desktop"
ICON="$PREFIX/share/icons/hicolor/256x256/apps/drawing-lessons.png"
META="$PREFIX/share/metainfo/com.example.drawinglessons.metainfo.xml"
MAN="$PREFIX/share/man/man6/drawing-lessons.6"
[ -x "$BIN" ] || fail "no executable $BIN"
[ -d "$RES/res" ] || fail "no resource root at $RES"
[ "$(find "$RES" -type f | wc -l)" -eq "$(find "$BUILD/resources" -type f | wc -l)" ] || fail "$RES does not hold every built resource"
[ -f "$ENTRY" ] || fail "no desktop entry $ENTRY"
for line in '^\[Desktop Entry\]$' '^Type=Application$' '^Name=Drawing Lessons$' '^Exec=drawing-lessons$' '^Icon=drawing-lessons$'; do
  grep -q "$line" "$ENTRY" || fail "$ENTRY lacks $line"
done
# The icon: a 256 x 256 PNG (signature, then the IHDR width and height).
[ -f "$ICON" ] || fail "no icon $ICON"
[ "$(head -c 8 "$ICON" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$ICON is not a PNG"
[ "$(od -An -j16 -N8 -tx1 "$ICON" | tr -d ' \n')" = "0000010000000100" ] || fail "$ICON is not 256 x 256"
# The other sizes of the theme, each as large as its folder says, and the scalable one.
for size in 48 64 128; do
  f="$PREFIX/share/icons/hicolor/${size}x${size}/apps/drawing-lessons.png"
  [ -f "$f" ] || fail "no icon $f"
  hex=$(printf '%08x' "$size")
  [ "$(od -An -j16 -N8 -tx1 "$f" | tr -d ' \n')" = "$hex$hex" ] || fail "$f is not $size x $size"
done
SVG="$PREFIX/share/icons/hicolor/scalable/apps/drawing-lessons.svg"
grep -q '<svg' "$SVG" 2>/dev/null || fail "no scalable icon $SVG"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ENTRY" || fail "$ENTRY does not validate"
fi

# The AppStream metainfo, as a software centre reads it (no network here).
[ -f "$META" ] || fail "no metainfo $META"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$META" >"$WORK/appstream.log" 2>&1 || { cat "$WORK/appstream.log"; fail "$META does not validate"; }
else
  echo "install check: appstreamcli missing (package appstream): the metainfo is not validated"
fi
grep -q '<launchable type="desktop-id">drawing-lessons.desktop</launchable>' "$META" || fail "$META does not launch the desktop entry"

# The manual page renders without a warning.
[ -f "$MAN" ] || fail "no manual page $MAN"
warnings=$(groff -man -ww -z "$MAN" 2>&1) || fail "groff cannot read $MAN"
[ -z "$warnings" ] || fail "$MAN: $warnings"

# --version and --help; --help names no file of the source tree.
"$BIN" --version | grep -Eq '^drawing-lessons [0-9]+\.[0-9]+' || fail "--version prints no version"
help=$("$BIN" --help)
if printf '%s\n' "$help" | grep -Eq '(docs|scripts|tests)/|\.md\b'; then fail "--help names a file the install lacks"; fi

# No path of the build machine among the binary's constant strings.
if command -v objcopy >/dev/null; then
  objcopy -O binary --only-section=.rodata "$BIN" "$WORK/rodata.bin"
  if grep -aq "$(cd "$BUILD" && pwd)" "$WORK/rodata.bin"; then fail "$BIN holds the build path $(cd "$BUILD" && pwd)"; fi
fi

# The installed binary, started from elsewhere: the logo hands over to the menu at 6 s.
printf 'wait 6.5\nstate menu\nshot menu\n' >"$WORK/elsewhere/menu.script"
(cd "$WORK/elsewhere" && "$BIN" --headless --fast --script menu.script --out out --data-dir data) \
  >"$WORK/run.log" 2>&1 || { cat "$WORK/run.log"; fail "the installed binary failed"; }
grep -q "resources: $RES\$" "$WORK/run.log" || { cat "$WORK/run.log"; fail "the installed binary did not read $RES"; }
grep -q '"PlayGameLayer"' "$WORK/elsewhere/out/menu.json" || fail "the installed binary did not reach the main menu"
[ -s "$WORK/elsewhere/out/menu.png" ] || fail "no screenshot from the installed binary"
echo "install check: $PREFIX holds the game, its resources, the desktop entry, the icon theme, the metainfo and the manual page; the installed binary reached the menu from another folder"
