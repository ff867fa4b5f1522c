#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI stage: charts, returns and relationship charts on eight threads under ThreadSanitizer,
# results equal to one thread's; one table read and written from several threads; the engine's
# natal casts as the Python package runs them; the web application's practice read by many
# threads beside a writer. Builds only what those tests need, in build-tsan/.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DORBEXA_SANITIZE_THREAD=ON -DORBEXA_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-tsan -j4 chart_threads_test table_threads_test web_practice_threads engine_threads_test orbexa
TSAN_OPTIONS="halt_on_error=1" timeout 300 build-tsan/tests/chart_threads_test
TSAN_OPTIONS="halt_on_error=1" timeout 300 build-tsan/tests/table_threads_test
TSAN_OPTIONS="halt_on_error=1" timeout 300 build-tsan/tests/web_practice_threads
TSAN_OPTIONS="halt_on_error=1" timeout 300 build-tsan/tests/engine_threads_test
