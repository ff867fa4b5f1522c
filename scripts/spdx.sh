#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives every source file of the project the SPDX line of its licence (LICENSE: MIT), as its
# first line (after a "#!" line and a Python coding line, which must stay first).
#
#   scripts/spdx.sh            adds the line where it is missing (running it again changes nothing)
#   scripts/spdx.sh --check    lists the files without it; exit status 1 when there is one
#
# Source files: C and C++ (.c .cc .cpp .h .hpp), CMake (CMakeLists.txt, .cmake), shell (.sh),
# Python (.py), JavaScript (.js), resource scripts (.rc), pkg-config templates (.pc.in), XML,
# and scripts without an extension that start with "#!". Left as they are: the export tables
# (.map, .def), whose bytes the Windows and Linux builds both read, and every data file.
# Files: those git knows (tracked, and new ones it does not ignore), else every file below the
# tree but the build folders.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly TAG="SPDX-License-Identifier: MIT"
mode=fix
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/spdx.sh [--check]" >&2; exit 2 ;;
esac

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -c -o --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -path './obj-*' -prune -o \
      -type f -print0 | sed -z 's|^\./||'
  fi
}

# The comment that carries the line in `file`, or nothing when it is not a source file.
comment_for() {
  local file=$1
  case "$file" in
    *.map|*.def) return ;;
    *.c|*.cc|*.cpp|*.h|*.hpp|*.js|*.rc) echo "// $TAG" ;;
    */CMakeLists.txt|CMakeLists.txt|*.cmake|*.sh|*.py|*.pc.in) echo "# $TAG" ;;
    *.xml) echo "<!-- $TAG -->" ;;
    *) if [[ ${file##*/} == *.* ]]; then return; fi
       if [ "$(head -c 2 "$file" | tr -d '\000')" = "#!" ]; then echo "# $TAG"; fi ;;
  esac
}

missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  line=$(comment_for "$file")
  [ -n "$line" ] || continue
  head -n 5 "$file" | grep -q "SPDX-License-Identifier:" && continue
  if [ "$mode" = check ]; then
    echo "$file"
    missing=1
    continue
  fi
  # The line goes after the lines that must stay first: "#!", a Python coding line, "<?xml".
  keep=0
  first=$(head -n 1 "$file")
  case "$first" in '#!'*|'<?xml'*) keep=1 ;; esac
  if [[ $file == *.py ]] && head -n $((keep + 1)) "$file" | tail -n 1 | grep -Eq 'coding[:=]'; then
    keep=$((keep + 1))
  fi
  tmp=$(mktemp "$file.spdx.XXXXXX")
  { head -n "$keep" "$file"; echo "$line"; tail -n +$((keep + 1)) "$file"; } >"$tmp"
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
done < <(list_files)

if [ "$mode" = check ] && [ "$missing" -ne 0 ]; then
  echo "spdx: the files above have no SPDX line (scripts/spdx.sh adds it)" >&2
  exit 1
fi
exit 0
