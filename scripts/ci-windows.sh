#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI stage: the libraries built as 64-bit Windows DLLs with MinGW-w64 and tested under Wine
# against the Linux build.
#   build-win/           the four DLLs, the Wine test host, the load probe, QUORIN.SCR and its
#                        driver
#   build-win-linuxref/  the Linux libraries and the reference program of the comparison
# Checks the DLLs' export and import tables, then runs the Wine tests (win/run_wine_tests.sh)
# and the screen saver's (saver/tests/win32/run_saver_wine_tests.sh).
# Exits non-zero on any failure. ORBEXA_JOBS sets the build's parallelism (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/setup.sh"
jobs=${ORBEXA_JOBS:-2}

echo "== Linux reference build"
cmake -S . -B build-win-linuxref -G Ninja -DORBEXA_WERROR=ON -DORBEXA_BUILD_BENCH=OFF >/dev/null
cmake --build build-win-linuxref -j"$jobs" --target wine_reference_03 wine_reference_01

echo "== Windows build"
cmake -S . -B build-win -G Ninja -DORBEXA_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DORBEXA_BUILD_TESTS=OFF -DORBEXA_BUILD_BENCH=OFF >/dev/null
cmake --build build-win -j"$jobs" --target LEDRIX03 LEDRIX01 ORBEXA03 ORBEXA01 \
  wine_host_03 wine_host_01 wine_platform load_probe quorin_scr saver_driver

status=0
echo "== export and import tables"
/usr/bin/python3 win/check_tables.py build-win/bin || status=1

xvfb-run -a -s "-screen 0 1024x768x24" win/run_wine_tests.sh build-win build-win-linuxref || status=1

echo "== QUORIN.SCR"
if LC_ALL=C strings -el build-win/bin/QUORIN.SCR | grep -qx "SCRNSAVE :QUORIN Screen Saver"; then
  echo "ok: the module description is \"SCRNSAVE :QUORIN Screen Saver\""
else
  echo "FAILED: the module description of QUORIN.SCR"
  status=1
fi
xvfb-run -a -s "-screen 0 1024x768x24" saver/tests/win32/run_saver_wine_tests.sh build-win || status=1

if [ "$status" -ne 0 ]; then
  echo "Windows stage: FAILED"
else
  echo "Windows stage: passed"
fi
exit "$status"
