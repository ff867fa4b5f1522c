#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds everything and runs the whole test suite.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --asan     AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/setup.sh"

dir=build
flags=(-DORBEXA_WERROR=ON)
if [ "${1:-}" = "--asan" ]; then
  dir=build-asan
  flags+=(-DORBEXA_SANITIZE=ON -DORBEXA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
# The Python package (not built under the sanitizers): its tests compare it with build/bin/orbexa.
if [ "$dir" = build ]; then
  ORBEXA_BUILD_DIR="$(pwd)/$dir" /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests
fi
