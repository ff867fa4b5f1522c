#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI stage: builds the libFuzzer harnesses with clang in build-fuzz and runs each for about a
# minute under AddressSanitizer, starting from its committed seed corpus.
#   fuzz/<area>/CMakeLists.txt builds the harness fuzz_<area>; its seeds are in fuzz/<area>/corpus.
# FUZZ_SECONDS overrides the time per harness.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
dir=build-fuzz

cmake -S . -B "$dir" -G Ninja -DORBEXA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DORBEXA_BUILD_TESTS=OFF -DORBEXA_BUILD_BENCH=OFF >/dev/null

areas=()
for cml in fuzz/*/CMakeLists.txt; do
  [ -e "$cml" ] || continue
  areas+=("$(basename "$(dirname "$cml")")")
done
if [ ${#areas[@]} -eq 0 ]; then
  echo "ci-fuzz: no harnesses"
  exit 0
fi

targets=()
for area in "${areas[@]}"; do targets+=("fuzz_$area"); done
cmake --build "$dir" -j2 --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for area in "${areas[@]}"; do
  work="$dir/corpus/$area"
  mkdir -p "$work"
  echo "ci-fuzz: fuzz_$area for ${seconds}s"
  if ! "$dir/bin/fuzz_$area" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$dir/" "$work" "fuzz/$area/corpus"; then
    echo "ci-fuzz: fuzz_$area failed; the input is in $dir/" >&2
    status=1
  fi
done
exit $status
