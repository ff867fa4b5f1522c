#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the README's chart wheels from the example table: ANA (docs/host-wheel.svg and .png)
# and CHLOE, whose Sun, Mercury, Saturn, Uranus and Neptune crowd into Capricorn
# (docs/host-wheel-stellium.png). The PNGs come from orbexa's own --png.
#   docs/host-render.sh [ORBEXA]   (default build/bin/orbexa)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
orbexa="${1:-$here/../build/bin/orbexa}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/../examples/charts.dbf" "$here/../examples/charts.lix" "$work/"
# The default orbs, whatever the settings file of the one who runs this says.
export XDG_CONFIG_HOME="$work"
"$orbexa" --table "$work/charts.dbf" chart ANA --svg "$here/host-wheel.svg" \
  --png "$here/host-wheel.png" --size 1280 >/dev/null
"$orbexa" --table "$work/charts.dbf" chart CHLOE --png "$here/host-wheel-stellium.png" \
  --size 1280 >/dev/null
