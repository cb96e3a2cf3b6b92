#!/usr/bin/env bash
# Packages what the Android app is made of besides its code with Debian's aapt, the way the
# Gradle build packages it: the manifest (with the package name, SDK levels and version
# from build.gradle, as the manifest merger adds them), the launcher icons the content
# builder draws (res/) and the built resource root as the assets, into a resource-only APK;
# then reads the APK back: its badging (package, SDK levels, label, icon at each density,
# the launchable activity, no permissions), the activity's orientation, and that every
# resource-root file is among its assets.
#
#   check-package.sh SOURCE_ROOT RES_DIR ASSETS_DIR WORK_DIR
# Exits 1 on a mismatch (printing it), 77 (a skip) when aapt or the framework resources
# it links against are not installed.
set -euo pipefail
ROOT="$1"; RES="$2"; ASSETS="$3"; WORK="$4"
FRAMEWORK=/usr/share/android-framework-res/framework-res.apk
for need in /usr/bin/aapt "$FRAMEWORK"; do
  if [ ! -e "$need" ]; then
    echo "android package check: SKIPPED, missing $need (scripts/setup-deps.sh installs aapt and android-framework-res)"
    exit 77
  fi
done

GRADLE="$ROOT/platform/android/build.gradle"
value() { sed -n "s/^ *$1 '*\([^' ]*\)'* *$/\1/p" "$GRADLE" | head -1; }
APP_ID=$(value applicationId); MIN_SDK=$(value minSdk); TARGET_SDK=$(value targetSdk)
VERSION_CODE=$(value versionCode); VERSION_NAME=$(value versionName)
for v in APP_ID MIN_SDK TARGET_SDK VERSION_CODE VERSION_NAME; do
  if [ -z "${!v}" ]; then echo "android package check: no $v in $GRADLE" >&2; exit 1; fi
done

rm -rf "$WORK"; mkdir -p "$WORK"
sed "s|<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">|<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"$APP_ID\">|" \
  "$ROOT/platform/android/AndroidManifest.xml" > "$WORK/AndroidManifest.xml"
APK="$WORK/resources.apk"
aapt package -f -M "$WORK/AndroidManifest.xml" -S "$RES" -A "$ASSETS" -I "$FRAMEWORK" \
  --min-sdk-version "$MIN_SDK" --target-sdk-version "$TARGET_SDK" \
  --version-code "$VERSION_CODE" --version-name "$VERSION_NAME" -F "$APK" >"$WORK/aapt.log" 2>&1 || {
  cat "$WORK/aapt.log"; echo "android package check: aapt could not package the app"; exit 1; }

fails=0
fail() { echo "MISMATCH: $*"; fails=$((fails + 1)); }
aapt dump badging "$APK" > "$WORK/badging.txt"
expect() { grep -qF -- "$1" "$WORK/badging.txt" || fail "badging has no line with: $1"; }
expect "package: name='$APP_ID' versionCode='$VERSION_CODE' versionName='$VERSION_NAME'"
expect "sdkVersion:'$MIN_SDK'"
expect "targetSdkVersion:'$TARGET_SDK'"
expect "application-label:'Drawing Lessons'"
expect "launchable-activity: name='$APP_ID.HostActivity'"
# The launcher icon at each density, at its launcher size (the PNG header's width and height).
for density in 160:mdpi:48 240:hdpi:72 320:xhdpi:96 480:xxhdpi:144 640:xxxhdpi:192; do
  IFS=: read -r dpi name pixels <<<"$density"
  expect "application-icon-$dpi:'res/mipmap-$name-v4/ic_launcher.png'"
  size=$(od -An -tu1 -j16 -N8 "$RES/mipmap-$name/ic_launcher.png" 2>/dev/null |
         awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$size" = "${pixels}x${pixels}" ] || fail "the $name launcher icon is ${size:-missing}, not ${pixels}x${pixels}"
done
if grep -q "^uses-permission" "$WORK/badging.txt"; then fail "the app asks for permissions: $(grep '^uses-permission' "$WORK/badging.txt" | tr '\n' ' ')"; fi

# Landscape (sensorLandscape is 6) and the full-screen theme, as compiled into the manifest.
aapt dump xmltree "$APK" AndroidManifest.xml > "$WORK/manifest.txt"
grep -q 'android:screenOrientation(0x0101001e)=(type 0x10)0x6' "$WORK/manifest.txt" || fail "the activity is not sensorLandscape"
grep -qF 'android:theme(0x01010000)=@0x01030007' "$WORK/manifest.txt" || fail "the app's theme is not Theme.NoTitleBar.Fullscreen"

# Every file of the resource root, and nothing of it left out, under assets/.
aapt list "$APK" | sed -n 's|^assets/||p' | sort > "$WORK/assets.txt"
(cd "$ASSETS" && find . -type f | sed 's|^\./||' | sort) > "$WORK/resources.txt"
missing=$(comm -13 "$WORK/assets.txt" "$WORK/resources.txt" | head -5)
[ -z "$missing" ] || fail "resource files not among the assets: $missing"
[ -s "$WORK/resources.txt" ] || fail "the resource root $ASSETS has no files"
# The app keeps its writable files in internal storage's "drawing-lessons" folder, where SDL
# looks for a relative name before the assets: no resource may lie under that name.
if grep -q "^drawing-lessons/" "$WORK/resources.txt"; then fail "resources lie under drawing-lessons/, the writable folder's name"; fi
for must in res/DrawDemo res/FollowDrawing; do
  grep -q "^$must/" "$WORK/assets.txt" || fail "no assets under $must/"
done

if [ "$fails" -ne 0 ]; then
  echo "android package check: $fails mismatches (badging in $WORK/badging.txt)"; exit 1
fi
echo "android package check: $APK holds the manifest, $(wc -l < "$WORK/assets.txt") assets and the launcher icons at 5 densities"
