#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (debian/) from the working tree and checks them with lintian.
#
#   scripts/build-packages.sh [OUT_DIR]      (default: build/packages)
#
# ORBEXA_JOBS sets the number of compile jobs (default: one per processor).
#
# The tree's files (tracked, and new ones not ignored) are copied to a scratch folder and built
# there with dpkg-buildpackage, so nothing is written beside the tree; the .deb files, the
# .buildinfo, the .changes and lintian's report (lintian.txt) end in OUT_DIR. Exit status 1 when
# the build fails, lintian reports an error, or debian/changelog and the CMake project disagree
# on the version.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$here/build/packages}" && cd "${1:-$here/build/packages}" && pwd)"

# One version: the project's, which the changelog must carry.
project_version=$(sed -n 's/^project(orbexa VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
package_version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
if [ "${package_version%%-*}" != "$project_version" ]; then
  echo "build-packages: debian/changelog says $package_version, CMakeLists.txt $project_version" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/orbexa-$project_version"
src="$work/orbexa-$project_version"
(cd "$here" && git ls-files -z -c -o --exclude-standard | grep -zv '^debian/.*/' |
 xargs -0 cp --parents -t "$src")
cp -r "$here/debian/source" "$src/debian/"

echo "build-packages: building in $src" >&2
(cd "$src" && dpkg-buildpackage -us -uc -b -j"${ORBEXA_JOBS:-$(nproc)}") >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log" >&2
  echo "build-packages: dpkg-buildpackage failed (the whole log: $out/build.log)" >&2
  exit 1
}
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"

changes=$(ls "$out"/*.changes)
lintian --info --display-info "$changes" >"$out/lintian.txt" 2>&1 || true
if grep -q '^E: ' "$out/lintian.txt"; then
  grep '^E: ' "$out/lintian.txt" >&2
  echo "build-packages: lintian reports errors (all it said: $out/lintian.txt)" >&2
  exit 1
fi
echo "build-packages: $(ls "$out"/*.deb | wc -l) packages in $out; lintian: $(grep -c '^W: ' "$out/lintian.txt" || true) warnings" >&2
