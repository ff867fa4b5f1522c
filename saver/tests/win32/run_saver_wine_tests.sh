#!/usr/bin/env bash
# QUORIN.SCR under Wine, on the X display of $DISPLAY (scripts/ci-windows.sh runs it inside
# xvfb-run with a 1024 x 768 screen):
#   saver/tests/win32/run_saver_wine_tests.sh <Windows build dir>
# A private Wine prefix in <Windows build dir>/wineprefix-saver, made fresh each run. Checks:
#   /c   the dialog shows the defaults (Signs, Fast); a choice and OK write Objects and Speed to
#        Wine's WIN.INI; Cancel writes nothing; /c:HWND belongs to that window
#   /s   the saver shows its 640 x 480 screen enlarged as far as it fits whole into the screen,
#        centred, the margins black: the ring of signs whole, round and centred where the
#        fitted canvas puts it, the credit line in the rows below (screenshots of the X screen
#        and of a wide and a portrait Wine desktop); a key ends it with status 0
#   /p   the preview draws that screen likewise into a window of the test's host: the ring
#        where the fitted canvas puts it, the margins black, none of the host's grey; it ends
#        with status 0 when that window goes away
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

# The saver's 640 x 480 screen fitted into a window of W x H pixels: "left top width height
# canvas_height centre_x centre_y", the canvas being the screen's top 640 x 420 and the centre
# the ring's (320, 220) of the screen.
fit() {  # fit W H
  /usr/bin/python3 -c '
import math, sys
w, h = int(sys.argv[1]), int(sys.argv[2])
s = min(w / 640, h / 480)
fw, fh = min(w, math.floor(640 * s + 1e-9)), min(h, math.floor(480 * s + 1e-9))
l, t = (w - fw) // 2, (h - fh) // 2
print(l, t, fw, fh, math.floor(420 * s), round(l + 320 * s), round(t + 220 * s))' "$1" "$2"
}

# The box of the pixels that are not black in a rectangle of a screenshot: "left top right
# bottom" in the rectangle's coordinates, right and bottom outside; "0 0 0 0" when all black.
lit_box() {  # lit_box png left top width height
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 ppm:- | /usr/bin/python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h, pixels = int(parts[1]), int(parts[2]), parts[4]
xs, ys = [], []
for y in range(h):
    row = pixels[y * w * 3:(y + 1) * w * 3]
    lit = [x for x in range(w) if row[3 * x:3 * x + 3] != b"\0\0\0"]
    if lit:
        xs += [lit[0], lit[-1]]
        ys.append(y)
print(*(min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else (0, 0, 0, 0))'
}

# Whether the ring of signs in `png`, inside a screen of W x H at (X, Y), is round (its box as
# wide as high, within 6 percent) and centred where the fitted canvas puts the ring's centre
# (within 2 percent of the box, at least 3 pixels), and whether the margins beside or above
# and below the fitted screen are wholly black. Prints what it measured.
ring_fitted() {  # ring_fitted png X Y W H
  local png=$1 x=$2 y=$3 w=$4 h=$5
  local l t fw fh ch cx cy
  read -r l t fw fh ch cx cy <<<"$(fit "$w" "$h")"
  local bl bt br bb
  read -r bl bt br bb <<<"$(lit_box "$png" $((x + l)) $((y + t)) "$fw" "$ch")"
  echo "ring box $((bl + l)),$((bt + t)) to $((br + l)),$((bb + t)) for a centre at $cx,$cy; screen $fw x $fh at $l,$t"
  local bw=$((br - bl)) bh=$((bb - bt))
  local tol=$(((bw / 50) > 3 ? bw / 50 : 3))
  [ "$bw" -gt 0 ] && [ $((100 * bw)) -le $((106 * bh)) ] && [ $((100 * bh)) -le $((106 * bw)) ] || return 1
  local dx=$((2 * l + bl + br - 2 * cx)) dy=$((2 * t + bt + bb - 2 * cy))  # twice the offsets
  [ "${dx#-}" -le $((2 * tol)) ] && [ "${dy#-}" -le $((2 * tol)) ] || return 1
  local margins=0
  if [ "$l" -gt 0 ]; then
    margins=$(count_colours "$png" "$x" "$y" "$l" "$h" 000000)
    [ "$margins" -eq $((l * h)) ] || return 1
    margins=$(count_colours "$png" $((x + l + fw)) "$y" $((w - l - fw)) "$h" 000000)
    [ "$margins" -eq $(((w - l - fw) * h)) ] || return 1
  fi
  if [ "$t" -gt 0 ]; then
    margins=$(count_colours "$png" "$x" "$y" "$w" "$t" 000000)
    [ "$margins" -eq $((w * t)) ] || return 1
    margins=$(count_colours "$png" "$x" $((y + t + fh)) "$w" $((h - t - fh)) 000000)
    [ "$margins" -eq $((w * (h - t - fh))) ] || return 1
  fi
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
read -r l t fw fh ch _ <<<"$(fit 1024 768)"
counts=$(count_colours "$work/saver.png" "$l" "$t" "$fw" "$ch" FF0000 00FF00 FFFF00 00FFFF)
echo "sign colours on the fitted canvas: $counts"
check "/s shows the signs on the canvas, fitted to the screen" all_above 20 $counts
check "/s shows the ring whole, round and centred on the fitted canvas" ring_fitted "$work/saver.png" 0 0 1024 768
check "/s shows the credit line in the fitted screen's rows below the canvas" \
  all_above 200 "$(count_colours "$work/saver.png" "$l" $((t + ch)) "$fw" $((fh - ch)) 0000FF)"
xdotool key space
status=124
for _ in $(seq 50); do
  if ! kill -0 "$saver" 2>/dev/null; then wait "$saver"; status=$?; break; fi
  sleep 0.1
done
kill "$saver" 2>/dev/null
check "a key ends /s with status 0 within five seconds" [ "$status" -eq 0 ]

# /s on a Wine desktop of W x H: the screen the saver sees is the desktop's.
saver_on_desktop() {  # saver_on_desktop name W H
  local name=$1 w=$2 h=$3
  echo "== /s on a $w x $h desktop"
  "$wineserver" -w
  timeout 60 "$wine" explorer "/desktop=$name,${w}x$h" QUORIN.SCR /s &
  local pid=$! id=""
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$name - Wine desktop\$" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.2
  done
  sleep 2
  local x=0 y=0
  if [ -n "$id" ]; then
    eval "$(xdotool getwindowgeometry --shell "$id")"
    x=$X y=$Y
  fi
  import -window root "$work/$name.png"
  [ -n "${QUORIN_SCREENSHOT_DIR:-}" ] && cp "$work/$name.png" "$QUORIN_SCREENSHOT_DIR/saver-windows-$name.png"
  local l t fw fh ch
  read -r l t fw fh ch _ <<<"$(fit "$w" "$h")"
  local counts
  counts=$(count_colours "$work/$name.png" $((x + l)) $((y + t)) "$fw" "$ch" FF0000 00FF00 FFFF00 00FFFF)
  echo "the desktop at $x,$y; sign colours on the fitted canvas: $counts"
  check "/s on $w x $h shows the signs on the fitted canvas" all_above 20 $counts
  check "/s on $w x $h shows the ring whole, round and centred, the margins black" \
    ring_fitted "$work/$name.png" "$x" "$y" "$w" "$h"
  check "/s on $w x $h shows the credit line in the fitted screen's rows below the canvas" \
    all_above 100 "$(count_colours "$work/$name.png" $((x + l)) $((y + t + ch)) "$fw" $((fh - ch)) 0000FF)"
  xdotool key space
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$wineserver" -k 2>/dev/null || true
}
saver_on_desktop QuorinWide 1000 500
saver_on_desktop QuorinTall 450 720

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
read -r l t fw fh ch _ <<<"$(fit 320 210)"
counts=$(count_colours "$work/preview.png" $((50 + l)) $((50 + t)) "$fw" "$ch" FF0000 00FF00 FFFF00 00FFFF)
grey=$(count_colours "$work/preview.png" 50 50 320 210 808080)
echo "sign colours on the preview's fitted canvas: $counts; the host window's own grey: $grey"
check "/p draws the signs into the host's window, on the fitted canvas" all_above 20 $counts
check "/p shows the ring whole, round and centred, the margins black" ring_fitted "$work/preview.png" 50 50 320 210
check "/p covers the whole window: the screen or black margins, none of the host's grey" [ "$grey" -eq 0 ]
check "/p ends with status 0 when the window goes away" [ "$host_status" -eq 0 ]

"$wineserver" -k 2>/dev/null || true
exit "$failed"
