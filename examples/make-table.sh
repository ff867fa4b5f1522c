#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the example chart table (charts.dbf and its index charts.lix) from people.csv: the
# people are fictional, the places real.
#   examples/make-table.sh [ORBEXA [OUTPUT.dbf]]
# ORBEXA defaults to build/bin/orbexa, OUTPUT to examples/charts.dbf.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
orbexa="${1:-$here/../build/bin/orbexa}"
out="${2:-$here/charts.dbf}"
rm -f "$out" "${out%.dbf}.lix"
"$orbexa" --table "$out" table create >/dev/null
"$orbexa" --table "$out" table import "$here/people.csv"
