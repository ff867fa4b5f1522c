#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: installs what is needed, builds the command-line host and prints the natal
# chart of a person from the example chart table that the project ships (examples/).
#   scripts/run.sh                 the chart of ANA
#   scripts/run.sh KEY [FLAGS...]  another person, with orbexa chart's flags (--houses koch,
#                                  --sidereal, --json, --svg wheel.svg, ...)
# ORBEXA_BUILD_DIR selects the build folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >&2

dir="${ORBEXA_BUILD_DIR:-build}"
echo "Building orbexa in $dir/ ..." >&2
cmake -S . -B "$dir" -G Ninja -DORBEXA_WERROR=ON >/dev/null
cmake --build "$dir" --target orbexa >/dev/null

# The program stamps a table with the date whenever it closes it: work on a copy, so that the
# shipped files stay as they are.
work="$dir/example"
mkdir -p "$work"
cp examples/charts.dbf examples/charts.lix "$work/"

key="${1:-ANA}"
[ $# -gt 0 ] && shift
exec "$dir/bin/orbexa" --table "$work/charts.dbf" chart "$key" "$@"
