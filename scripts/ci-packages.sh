#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI stage: builds the Debian packages (scripts/build-packages.sh, lintian without errors),
# installs them into a clean Debian root made here from Debian's packages (mmdebstrap), runs
# the installed programs there from the installed files only (a chart, a table import,
# orbexa place, a wheel PNG, a zone by name, orbexa serve, the saver in -window-id mode on an X
# server, the Python package under the system's python3),
# builds a host against the -dev packages, then purges the packages and checks that the root
# holds exactly what it held before they came.
#
#   scripts/ci-packages.sh [--keep]     (--keep leaves the scratch folder for a look;
#                                        ORBEXA_JOBS sets the compile jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
"$here/scripts/setup.sh"

say() { echo "ci-packages: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# The libraries alone: nothing of the host's or the saver's dependencies is looked for.
cmake -S . -B build-libs -G Ninja -DORBEXA_BUILD_HOST=OFF -DORBEXA_BUILD_SAVER=OFF \
  -DORBEXA_BUILD_TESTS=OFF -DORBEXA_BUILD_BENCH=OFF --trace-expand >build-libs.trace 2>&1 ||
  { tail -20 build-libs.trace >&2; fail "the libraries alone do not configure"; }
if grep -E '(find_package|pkg_check_modules|find_library)\(' build-libs.trace |
   grep -Ei 'CLI11|nlohmann|fmt|date|rsvg|cairo|httplib|fltk|x11|freetype|fontconfig'; then
  fail "the libraries alone look for a dependency of the host or the saver"
fi
rm -f build-libs.trace
cmake --build build-libs -j"${ORBEXA_JOBS:-$(nproc)}" >/dev/null
for lib in LEDRIX03 LEDRIX01 ORBEXA03 ORBEXA01; do
  [ -e "build-libs/lib/lib$lib.so.1" ] || fail "lib$lib.so.1 was not built alone"
done

out="$here/build/packages"
scripts/build-packages.sh "$out"
mapfile -t debs < <(ls "$out"/*.deb | grep -v -- '-dbgsym_')
names=()
for d in "${debs[@]}"; do names+=("$(dpkg-deb -f "$d" Package)"); done

work=$(mktemp -d /tmp/orbexa-ci-packages.XXXXXX)
root="$work/root"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  mountpoint -q "$root/proc" && umount "$root/proc" || true
  if [ "${1:-}" != "--keep" ]; then rm -rf "$work"; else say "left $work"; fi
}
trap 'cleanup "${KEEP:-}"' EXIT
[ "${1:-}" = "--keep" ] && KEEP=--keep

# The packages ours depend on (first alternatives, without versions), and nothing else.
deps=$(for d in "${debs[@]}"; do dpkg-deb -f "$d" Depends; done | tr ',' '\n' |
       sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort -u |
       grep -vxF -f <(printf '%s\n' "${names[@]}") | paste -sd, -)
say "making a clean root with: $deps"
mmdebstrap --quiet --variant=apt --mode=root --include="$deps" bookworm "$root" \
  http://deb.debian.org/debian >"$work/mmdebstrap.log" 2>&1 ||
  { tail -20 "$work/mmdebstrap.log" >&2; fail "mmdebstrap could not make the root"; }
mount -t proc proc "$root/proc"

# Every file, link and folder of the root, with its type and size, but the package manager's
# own records, caches and logs and the scratch folders.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/lib/dpkg \
     -o -path ./var/cache -o -path ./var/log -o -path ./run -o -path ./dev \) -prune -o \
     -printf '%y %s %p\n' | sort)
}
snapshot >"$work/before.txt"

mkdir -p "$root/tmp/debs"
cp "${debs[@]}" "$root/tmp/debs/"
chroot "$root" sh -c 'dpkg -i /tmp/debs/*.deb' >"$work/dpkg-install.log" 2>&1 ||
  { cat "$work/dpkg-install.log" >&2; fail "the packages do not install"; }
rm -rf "$root/tmp/debs"

# No installed program or library carries a run path.
for p in "${names[@]}"; do chroot "$root" dpkg -L "$p"; done | sort -u | while read -r f; do
  [ -f "$root$f" ] && [ ! -L "$root$f" ] || continue
  [ "$(head -c 4 "$root$f" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
  if readelf -d "$root$f" | grep -Eq '\((RUNPATH|RPATH)\)'; then fail "$f has a run path"; fi
done

# Runs a command in the root, as a fresh login would, with a home of its own.
mkdir -p "$root/tmp/home"
in_root() {
  chroot "$root" env -i HOME=/tmp/home PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_DATA_HOME=/tmp/home/data XDG_CONFIG_HOME=/tmp/home/config WININI=/tmp/home/win.ini \
    "$@"
}
expect() {  # expect TEXT FILE: the file holds the text
  grep -qF -- "$1" "$2" || { cat "$2" >&2; fail "'$1' not in the output"; }
}

in_root orbexa --version >"$work/version.txt"
expect "orbexa $(dpkg-deb -f "$out"/orbexa_*.deb Version)" "$work/version.txt"
cp examples/people.csv "$root/tmp/home/people.csv"
in_root orbexa table import /tmp/home/people.csv >"$work/import.txt" 2>&1 ||
  { cat "$work/import.txt" >&2; fail "table import"; }
in_root orbexa table list >"$work/list.txt"
expect "Ana Beatriz Souza" "$work/list.txt"
in_root orbexa chart ANA >"$work/chart.txt"
expect "Sun            0°38' Ari" "$work/chart.txt"
in_root orbexa place "Lisbon, PT" >"$work/place.txt"
expect "Europe/Lisbon" "$work/place.txt"
in_root orbexa chart --date 1988-07-14 --time 06:45 --place "Lisbon, PT" >"$work/placed.txt"
expect "Europe/Lisbon" "$work/placed.txt"
in_root orbexa chart ANA --png /tmp/home/wheel.png --size 600 >/dev/null
[ "$(head -c 8 "$root/tmp/home/wheel.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the wheel is not a PNG"
[ "$(stat -c %s "$root/tmp/home/wheel.png")" -gt 20000 ] || fail "the wheel PNG is nearly empty"
[ -s "$root/usr/share/man/man1/orbexa.1.gz" ] && [ -s "$root/usr/share/man/man6/quorin.6.gz" ] ||
  fail "a manual page is missing"
in_root bash -c 'source /usr/share/bash-completion/completions/orbexa &&
  COMP_WORDS=(orbexa chart A) COMP_CWORD=2 && _orbexa && echo "${COMPREPLY[*]}"' >"$work/complete.txt"
expect "AMARA ANA AROHA" "$work/complete.txt"
# The web application's module loads and the server answers on its address until stopped.
status=0
in_root timeout 3 orbexa serve --port 18771 >"$work/serve.txt" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/serve.txt" >&2; fail "orbexa serve ended with status $status"; }
expect "http://127.0.0.1:18771/" "$work/serve.txt"
in_root quorin --version >"$work/quorin-version.txt"
expect "quorin " "$work/quorin-version.txt"

# The Python package, from its installed files only: Debian's python3 finds it in its folder of
# packages, the module the engine library in the library folder, and the engine its atlas and
# its modules (a zone by name, a PNG) where the other packages put them.
in_root python3 -c '
import orbexa
assert orbexa.__file__ == "/usr/lib/python3/dist-packages/orbexa/__init__.py", orbexa.__file__
c = orbexa.chart(date="1988-07-14", time="06:45", place="Lisbon, PT", zone="Europe/Lisbon")
c.write_png("/tmp/home/python-wheel.png", size=300)
print(orbexa.__version__, c.to_dict()["schema_version"], c.body("sun").sign, c.person.zone)
' >"$work/python.txt" 2>&1 || { cat "$work/python.txt" >&2; fail "the Python package"; }
python_version=$(dpkg-deb -f "$out"/python3-orbexa_*.deb Version)
expect "${python_version%%-*} 1 Cancer 01e00" "$work/python.txt"
[ "$(head -c 4 "$root/tmp/home/python-wheel.png" | od -An -tx1 | tr -d ' \n')" = 89504e47 ] ||
  fail "the Python package's wheel is not a PNG"

# The saver as a hack, in the root window of an X server of the host reached over TCP: it
# must draw, and end on SIGTERM with status 0.
display=$((90 + $$ % 100))
Xvfb ":$display" -screen 0 1280x720x24 -listen tcp -ac -nolisten unix >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=":$display" xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
window=$(DISPLAY=":$display" xwininfo -root | awk '/Window id:/ {print $4}')
# (chroot and env run the saver in their own process: the signal reaches it.)
chroot "$root" env -i HOME=/tmp/home PATH=/usr/bin:/bin WININI=/tmp/home/win.ini \
  DISPLAY="127.0.0.1:$display" quorin -window-id "$window" -objects 1 -speed 2 \
  >"$work/quorin.txt" 2>&1 &
saver=$!
sleep 3
kill -0 "$saver" 2>/dev/null || { cat "$work/quorin.txt" >&2; fail "the saver ended by itself"; }
DISPLAY=":$display" import -window root "$work/saver.png"
colours=$(convert "$work/saver.png" -format '%k' info:)
[ "$colours" -gt 2 ] || fail "the saver drew nothing ($colours colours on the screen)"
kill -TERM "$saver"
status=0
wait "$saver" || status=$?
[ "$status" -eq 0 ] || { cat "$work/quorin.txt" >&2; fail "the saver ended with status $status on SIGTERM"; }

# A host built against the -dev packages, unpacked beside each other (the .pc files find their
# prefix from where they lie).
dev="$work/dev"
for d in "${debs[@]}"; do case "$(basename "$d")" in lib*) dpkg -x "$d" "$dev";; esac; done
pcdir=$(dirname "$(find "$dev" -name orbexa03.pc)")
cat >"$work/host.cpp" <<'CPP'
#include <cstdio>
#include "orbexa.h"
int main() {
  RADIX chart{};
  DEFAULTS settings{};
  dtos(chart.date_txt, 21, 3, 1995);
  std::snprintf(chart.time_txt, sizeof chart.time_txt, "143000");
  std::snprintf(chart.zone_txt, sizeof chart.zone_txt, "03w00");
  std::snprintf(chart.lon_txt, sizeof chart.lon_txt, "046w38");
  std::snprintf(chart.lat_txt, sizeof chart.lat_txt, "23s33");
  calcmap(&chart, &settings);
  std::printf("%d %.2f\n", (int)chart.chart_state, chart.lon[BODY_SUN]);
  return chart.chart_state == 1 ? 0 : 1;
}
CPP
for pc in orbexa03 orbexa01; do
  # shellcheck disable=SC2046
  c++ -std=c++20 -o "$work/host-$pc" "$work/host.cpp" $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs "$pc")
  LD_LIBRARY_PATH="$pcdir/.." WININI="$work/win.ini" "$work/host-$pc" >"$work/host-$pc.txt"
  expect "1 0.6" "$work/host-$pc.txt"
done

# Removed, they leave nothing behind.
chroot "$root" dpkg --purge "${names[@]}" >"$work/dpkg-purge.log" 2>&1 ||
  { cat "$work/dpkg-purge.log" >&2; fail "the packages do not purge"; }
snapshot >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.txt"; then
  cat "$work/left.txt" >&2
  fail "the packages left files behind or took some away"
fi
say "passed: ${#names[@]} packages built, installed, run and purged"
