#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Wine part of the Windows stage (scripts/ci-windows.sh runs it under xvfb-run, since the
# message boxes of DB_setup need a display):
#   win/run_wine_tests.sh <Windows build dir> <Linux reference build dir>
# Uses a private Wine prefix in the Windows build dir (made fresh each run) and the comparison
# folder <Windows build dir>/wine-work. Exit status 1 when any check fails.
set -uo pipefail
cd "$(dirname "$0")/.."
win_dir=$(realpath "$1")
ref_dir=$(realpath "$2")
bin="$win_dir/bin"
work="$win_dir/wine-work"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

export WINEPREFIX="$win_dir/wineprefix"
export WINEDEBUG=-all
# No installer prompts for the .NET and HTML engines, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="

failed=0
step() {
  local what=$1
  shift
  echo "== $what"
  if ! "$@"; then
    echo "FAILED: $what"
    failed=1
  fi
}

expect_load() {  # expect_load yes|no <folder> <dll>
  local out
  out=$(cd "$2" && timeout 120 "$wine" load_probe.exe load "$3" | tr -d '\r')
  echo "$3 beside $(cd "$2" && ls *.DLL | grep -v "^$3$" | tr '\n' ' '): $out"
  if [ "$1" = yes ]; then [ "$out" = loaded ]; else [[ "$out" == refused* ]]; fi
}

rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work"
echo "== Wine prefix $WINEPREFIX"
DISPLAY= "$wine" wineboot -i >/dev/null 2>&1 || { echo "FAILED: wineboot"; exit 1; }
# The prefix's desktop was started without a display; the tests start it again on ours.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

for e in 03 01; do
  step "Linux build writes the charts and the table of edition $e" \
    "$ref_dir/bin/wine_reference_$e" write "$work"
done
step "the Win32 platform layer under Wine" \
  bash -o pipefail -c "cd '$work' && timeout 300 '$wine' '$bin/wine_platform.exe' | tr -d '\r'"
for e in 03 01; do
  step "Windows build, edition $e, under Wine" \
    bash -o pipefail -c "cd '$work' && timeout 300 '$wine' '$bin/wine_host_$e.exe' | tr -d '\r'"
done
for e in 03 01; do
  step "Linux build reads back what the Windows build wrote, edition $e" \
    "$ref_dir/bin/wine_reference_$e" check "$work"
done
for e in 03 01; do
  step "the date order at load follows [intl] iDate, LEDRIX$e.DLL" \
    bash -o pipefail -c "cd '$bin' && timeout 120 '$wine' load_probe.exe idate LEDRIX$e.DLL | tr -d '\r'"
done

# Each calculation DLL loads only beside the table DLL of its own edition.
for case in "no 03 01" "no 01 03" "yes 03 03" "yes 01 01"; do
  set -- $case
  dir="$work/load_$2_beside_$3"
  mkdir -p "$dir"
  cp "$bin/load_probe.exe" "$bin/ORBEXA$2.DLL" "$bin/LEDRIX$3.DLL" "$dir/"
  step "ORBEXA$2.DLL beside only LEDRIX$3.DLL: loads $1" expect_load "$1" "$dir" "ORBEXA$2.DLL"
done

"$wineserver" -k 2>/dev/null || true
exit $failed
