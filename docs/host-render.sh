#!/usr/bin/env bash
# Renders the README's chart wheel: the example table's ANA as SVG (docs/host-wheel.svg) and as
# PNG (docs/host-wheel.png, ImageMagick's convert with the SVG renderer of librsvg2-bin).
#   docs/host-render.sh [ORBEXA]   (default build/bin/orbexa)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
orbexa="${1:-$here/../build/bin/orbexa}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/../examples/charts.dbf" "$here/../examples/charts.lix" "$work/"
"$orbexa" --table "$work/charts.dbf" chart ANA --svg "$here/host-wheel.svg" >/dev/null
convert -background white -density 96 "$here/host-wheel.svg" "$here/host-wheel.png"
