#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# QUORIN.SCR under Wine, on the X display of $DISPLAY (scripts/ci-windows.sh runs it inside
# xvfb-run with a 1024 x 768 screen):
#   saver/tests/win32/run_saver_wine_tests.sh <Windows build dir>
# A private Wine prefix in <Windows build dir>/wineprefix-saver, made fresh each run. Checks:
#   /c   the dialog shows the defaults (Signs, Fast); a choice and OK write Objects and Speed to
#        Wine's WIN.INI; Cancel writes nothing; /c:HWND belongs to that window
#   /s   the saver covers the screen with the glyphs of the configured set (screenshot); a key
#        ends it with status 0
#   /p   the preview draws the glyphs into a window of the test's host, scaled to fill it,
#        and ends with status 0 when that window goes away
# Exit status 1 when any check fails. Every step is bounded in time.
set -uo pipefail
cd "$(dirname "$0")/../../.."
bin=$(realpath "$1")/bin
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$(realpath "$1")/wineprefix-saver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d /tmp/quorin-wine-XXXXXX)
trap 'rm -rf "$work"' EXIT
ini="$WINEPREFIX/drive_c/windows/win.ini"

failed=0
check() {  # check "what" condition...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}

# Pixels of each colour (hex RRGGBB) in a rectangle of a screenshot: "count count ...".
count_colours() {  # count_colours png left top width height colour...
  local png=$1 l=$2 t=$3 w=$4 h=$5
  shift 5
  convert "$png" -crop "${w}x${h}+${l}+${t}" +repage -depth 8 ppm:- | /usr/bin/python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h, pixels = int(parts[1]), int(parts[2]), parts[4]
counts = {}
for i in range(0, w * h * 3, 3):
    key = pixels[i:i + 3].hex()
    counts[key] = counts.get(key, 0) + 1
print(" ".join(str(counts.get(c.lower(), 0)) for c in sys.argv[1:]))' "$@"
}

all_above() {  # all_above limit numbers...
  local limit=$1
  shift
  for n in "$@"; do [ "$n" -gt "$limit" ] || return 1; done
}

rm -rf "$WINEPREFIX"
DISPLAY= timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || { echo "FAILED: wineboot"; exit 1; }
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
cp "$bin/QUORIN.SCR" "$bin/saver_driver.exe" "$work/"
cd "$work"
driver() { timeout 60 "$wine" saver_driver.exe "$@" | tr -d '\r'; }

echo "== /c"
out=$(driver dialog ok 113)
echo "$out"
check "the dialog opens with Signs and Fast when WIN.INI has no section" grep -q "^checked: 111 123$" <<<"$out"
check "Aspects and OK end the dialog with status 0" grep -q "^status: 0$" <<<"$out"
"$wineserver" -w
section=$(tr -d '\r' <"$ini" | grep -A2 '^\[QUORINScreenSaver\]')
echo "$section"
check "OK wrote Objects=2 and Speed=2 to WIN.INI" [ "$section" = $'[QUORINScreenSaver]\nObjects=2\nSpeed=2' ]
before=$(md5sum <"$ini")
out=$(driver dialog cancel 111)
echo "$out"
check "the dialog shows the stored choice" grep -q "^checked: 113 123$" <<<"$out"
"$wineserver" -w
check "Cancel leaves WIN.INI as it was" [ "$(md5sum <"$ini")" = "$before" ]
out=$(driver owner)
echo "$out"
check "/c:HWND makes the dialog belong to that window" grep -q "^owned by the given window: yes$" <<<"$out"

echo "== /s"
"$wineserver" -w
sed -i 's/^Objects=2/Objects=0/' "$ini"
timeout 60 "$wine" QUORIN.SCR /s &
saver=$!
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^QUORIN Screen Saver$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2
import -window root "$work/saver.png"
[ -n "${QUORIN_SCREENSHOT_DIR:-}" ] && cp "$work/saver.png" "$QUORIN_SCREENSHOT_DIR/saver-windows.png"
counts=$(count_colours "$work/saver.png" 0 0 640 420 FF0000 00FF00 FFFF00 00FFFF)
echo "sign colours on the canvas: $counts"
check "/s shows the signs on the canvas" all_above 20 $counts
check "/s shows the credit line along the bottom" all_above 200 "$(count_colours "$work/saver.png" 0 700 1024 68 0000FF)"
xdotool key space
status=124
for _ in $(seq 50); do
  if ! kill -0 "$saver" 2>/dev/null; then wait "$saver"; status=$?; break; fi
  sleep 0.1
done
kill "$saver" 2>/dev/null
check "a key ends /s with status 0 within five seconds" [ "$status" -eq 0 ]

echo "== /p"
rm -f preview-up shot-taken
driver preview >preview.log &
host=$!
for _ in $(seq 100); do [ -e preview-up ] && break; sleep 0.1; done
import -window root "$work/preview.png"
touch shot-taken
wait "$host"
host_status=$?
cat preview.log
[ -n "${QUORIN_SCREENSHOT_DIR:-}" ] && convert "$work/preview.png" -crop 320x210+50+50 +repage "$QUORIN_SCREENSHOT_DIR/saver-preview.png"
counts=$(count_colours "$work/preview.png" 50 50 320 210 FF0000 00FF00 FFFF00 00FFFF 808080)
echo "sign colours in the preview, and the host window's own grey: $counts"
read -r red green yellow cyan grey <<<"$counts"
check "/p draws the signs into the host's window" all_above 20 "$red" "$green" "$yellow" "$cyan"
check "/p covers the whole window (scaled to fill it)" [ "$grey" -eq 0 ]
check "/p ends with status 0 when the window goes away" [ "$host_status" -eq 0 ]

"$wineserver" -k 2>/dev/null || true
exit "$failed"
