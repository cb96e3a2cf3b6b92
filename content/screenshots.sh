#!/usr/bin/env bash
# Writes a screenshot of every screen's scene file and of every lesson's line drawing
# and final picture (as the demonstration shows them), plus one review sheet per
# category, into OUT (default build/screenshots).
#   content/screenshots.sh BUILD_DIR [OUT]
set -euo pipefail
build="${1:-build/release}"
out="${2:-build/screenshots}"
game="$build/platform/drawing-lessons"
builder="$build/content/dl_content_builder"
res="$build/resources"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out/screens" "$out/lessons" "$out/sheets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Screens: each scene file on an empty scene. The game centres the roots of the two
# dialogs on the canvas, so their review copies are centred the same way.
find "$res" -name '*.csb' ! -path '*/FollowDrawing/*' | sort | while read -r f; do
  rel="${f#$res/}"
  flat="${rel//\//_}"
  case "$rel" in
    res/Edit/Edit.csb|commentsWindow/CommentsWindow.csb)
      sed -E '0,/\{ "class": "Node", "name": "(Edit|CommentsWindow)",/s//{ "class": "Node", "name": "\1", "position": [568, 320],/' \
        "$f" > "$work/$flat" ;;
    # The catalogue: its card template shows, and the portrait screen is scaled down
    # to fit the landscape canvas.
    MoreGames/MoreScene.csb)
      sed -E 's/("name": "test", .*)"visible": false/\1"visible": true/' "$f" > "$work/$flat" ;;
    MoreGames_Vertical/MoreScene.csb)
      sed -E -e 's/("name": "test", .*)"visible": false/\1"visible": true/' \
        -e '0,/\{ "class": "Node", "name": "MoreScene",/s//{ "class": "Node", "name": "MoreScene", "position": [388, 0], "scale": 0.5634,/' \
        "$f" > "$work/$flat" ;;
    *) cp "$f" "$work/$flat" ;;
  esac
  "$game" --headless --resources "$res" --view "$work/$flat" --out "$out/screens" </dev/null >/dev/null 2>&1 \
    || echo "screenshots: $rel could not be shown" >&2
done
# The gallery has no scene file: its pictures are shown where the gallery puts them.
cat > "$work/gallery.csb" <<'EOF2'
{ "version": 1, "root": { "class": "Node", "name": "gallery", "children": [
  { "class": "Sprite", "name": "page", "image": "res/Img/ScrivletPalyGames/01.png", "position": [568, 320] },
  { "class": "Button", "name": "next", "normal": "res/Next1.png", "pressed": "res/Next.png", "position": [1046, 300] },
  { "class": "Button", "name": "previous", "normal": "res/Next1.png", "pressed": "res/Next.png", "position": [90, 300], "scale": -1 },
  { "class": "Button", "name": "home", "normal": "res/Img/UI/homeBtn_r.png", "pressed": "res/Img/UI/homeBtn_c.png", "position": [1073, 63] },
  { "class": "Sprite", "name": "delete", "image": "res/delete.png", "position": [65, 60] } ] } }
EOF2
"$game" --headless --resources "$res" --view "$work/gallery.csb" --out "$out/screens" </dev/null >/dev/null 2>&1 \
  || echo "screenshots: the gallery's pictures could not be shown" >&2
rm -f "$out"/screens/*.json

# Lessons: every picture demonstrated to its end (the line drawing), then "Next" (the
# final picture).
printf 'wait 80\nshot line\ntapnode Next\nframes 3\nshot final\n' > "$work/lesson.script"
jobs=()
for lesson in "$here"/lessons/*.lesson; do
  cat="$(basename "$lesson" .lesson)"
  for n in $(sed -n 's/^picture \([0-9]*\) .*/\1/p' "$lesson"); do jobs+=("$cat/$n"); done
done
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -I{} bash -c '
  job="{}"; d="$0/${job//\//_}"; mkdir -p "$d"
  "$1" --headless --fast --resources "$2" --data-dir "$d/data" --open "demo:$job" --script "$3" --out "$d" >/dev/null 2>&1 \
    || echo "screenshots: the lesson $job could not be shown" >&2
  mv "$d/line.png" "$4/${job//\//_}_line.png" 2>/dev/null; mv "$d/final.png" "$4/${job//\//_}_final.png" 2>/dev/null
  rm -rf "$d"' "$work" "$game" "$res" "$work/lesson.script" "$out/lessons"

font="$(sed -n 's/^DL_LABEL_FONT:FILEPATH=//p' "$build/CMakeCache.txt")"
"$builder" --sources "$here" --out "$work/sheetres" --font "$font" --sheets "$out/sheets" >/dev/null
echo "screenshots: $(ls "$out/screens" | wc -l) screens, $(ls "$out/lessons" | wc -l) lesson pictures, $(ls "$out/sheets" | wc -l) sheets in $out"
