#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# One list for the README's commands and for CI; idempotent (apt-get skips what is there).
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake pkg-config ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  # screen saver
  libfltk1.3-dev fonts-liberation fonts-dejavu-core fontconfig
  libfreetype-dev libfontconfig-dev libxrandr-dev libxext-dev
  # the saver run as a hack of the system's screen saver, in its tests
  xscreensaver
  # command-line host
  libcli11-dev nlohmann-json3-dev libfmt-dev librsvg2-bin librsvg2-dev libcairo2-dev
  libhowardhinnant-date-dev tzdata lld
  # the web application of the host (orbexa serve), and the browser its tests drive
  libcpp-httplib-dev chromium chromium-driver python3-selenium
  # test oracles, peers and tools (never linked into a shipped library)
  libswe-dev swe-basic-data python3-dbf python3-jsonschema libshp-dev libsqlite3-dev sqlite3
  xvfb xdotool imagemagick x11-utils libxml2-utils
  clang libclang-rt-14-dev binutils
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
