#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records every run of the program that the host's tests make (arguments, exit status, outputs,
# the text files written), for two builds, and shows where they differ: the proof that a change
# of the program's structure changed no output.
#   scripts/compare-runs.sh record BUILD_DIR OUT_DIR   run the host tests of BUILD_DIR, recording
#   scripts/compare-runs.sh diff OUT_A OUT_B            compare two recordings (exit 1 on a difference)
set -euo pipefail
case "${1:-}" in
  record)
    build=$2 out=$3
    rm -rf "$out" && mkdir -p "$out"
    ORBEXA_RECORD_RUNS=$(realpath "$out") ctest --test-dir "$build" -L host -j"$(nproc)" >/dev/null
    echo "$(ls "$out" | wc -l) tests, $(cat "$out"/*.log | grep -c '^=== run') runs recorded in $out"
    ;;
  diff)
    # Left out: tests whose runs differ by design (programs raced or killed at a random moment,
    # a free port of the moment).
    diff -r -x 'TableSafety.CommandsAtOnce.log' -x 'TableSafety.ImportKilledAtAnyMoment.log' \
      -x 'Served.APortInUseIsRefusedNotShared.log' "$2" "$3" && echo "no difference"
    ;;
  *)
    sed -n '2,7p' "$0"; exit 2 ;;
esac
