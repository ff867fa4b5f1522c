#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package the build, the tests and the benchmarks need.
# One list for the README's commands and for CI; idempotent (apt-get skips what is there).
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks; help2man makes the saver's manual page
  build-essential cmake pkg-config ninja-build help2man
  libgtest-dev libgmock-dev libbenchmark-dev
  # screen saver
  libfltk1.3-dev fonts-liberation fonts-dejavu-core fontconfig
  libfreetype-dev libfontconfig-dev libxrandr-dev libxext-dev
  # the saver run as a hack of the system's screen saver, in its tests
  xscreensaver
  # command-line host
  libcli11-dev nlohmann-json3-dev libfmt-dev librsvg2-bin librsvg2-dev libcairo2-dev
  libhowardhinnant-date-dev libabsl-dev tzdata lld
  # the web application of the host (orbexa serve: libmicrohttpd; cpp-httplib is the HTTP
  # client of its tests and benchmark), and the browser its tests drive
  libcpp-httplib-dev libmicrohttpd-dev chromium chromium-driver python3-selenium
  # the Swiss Ephemeris module (AGPL-3.0, its own install component, README "The sky") and its
  # data files: the standard set, 5400 BC to AD 5400; libswe is a test oracle besides
  libswe-dev swe-basic-data swe-standard-data
  # the Python package: bindings, the wheel (built offline), NumPy arrays, its tests
  pybind11-dev python3-dev python3-build python3-setuptools python3-wheel python3-venv
  python3-numpy python3-pytest
  # test oracles, peers and tools (never linked into a shipped library)
  python3-dbf python3-jsonschema libshp-dev libsqlite3-dev sqlite3
  xvfb xdotool imagemagick x11-utils libxml2-utils
  clang libclang-rt-14-dev binutils
  # the Debian packages and the clean root their CI stage installs them into
  debhelper dh-python devscripts lintian mmdebstrap
  # Windows build, tested under Wine
  g++-mingw-w64-x86-64 wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's accessibility checks: axe-core from npm (MPL-2.0), pinned by the lock file
# and read offline from host/tests/web/axe/node_modules by browser_test.py.
axe_dir="$(dirname "$0")/../host/tests/web/axe"
if [ ! -f "$axe_dir/node_modules/axe-core/axe.min.js" ]; then
  (cd "$axe_dir" && npm ci --no-audit --no-fund --ignore-scripts --silent)
fi
