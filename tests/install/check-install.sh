#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user's system gets: the binary, the
# resource root under share/, the desktop entry and its icon. Then runs the installed binary
# headless from a folder that is neither the build tree nor the prefix, and checks that it
# read the installed resources and reached the main menu.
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

# The installed binary, started from elsewhere: the logo hands over to the menu at 6 s.
printf 'wait 6.5\nstate menu\nshot menu\n' >"$WORK/elsewhere/menu.script"
(cd "$WORK/elsewhere" && "$BIN" --headless --fast --script menu.script --out out --data-dir data) \
  >"$WORK/run.log" 2>&1 || { cat "$WORK/run.log"; fail "the installed binary failed"; }
grep -q "resources: $RES\$" "$WORK/run.log" || { cat "$WORK/run.log"; fail "the installed binary did not read $RES"; }
grep -q '"PlayGameLayer"' "$WORK/elsewhere/out/menu.json" || fail "the installed binary did not reach the main menu"
[ -s "$WORK/elsewhere/out/menu.png" ] || fail "no screenshot from the installed binary"
echo "install check: $PREFIX holds the game, its resources, the desktop entry and the icon; the installed binary reached the menu from another folder"
