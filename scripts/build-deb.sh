#!/usr/bin/env bash
# Builds the Debian package from a copy of the working tree, so the tree stays
# clean and a left-over build cannot leak into the package. Installs the build
# dependencies debian/control names when they are missing.
#
# usage: scripts/build-deb.sh [OUT_DIR]   (default build/deb)
# Prints the path of the .deb as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/deb}")
src="$out/src"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! command -v dpkg-checkbuilddeps >/dev/null; then
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends dpkg-dev
fi
if ! (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); then
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -q --no-install-recommends "$root"
fi

rm -rf "$src" "$out"/zelvaro[_-]*
mkdir -p "$src"
# Not the output folder either, should it lie in the tree.
tar -C "$root" --exclude=./build --exclude=./.git --exclude=node_modules --exclude='./obj-*' \
  --exclude="./${out#"$root"/}" -cf - . | tar -C "$src" -xf -
# Every core unless the caller says otherwise; the package's own tests are ./test's.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck parallel=$(nproc)}
(cd "$src" && dpkg-buildpackage -us -uc -b)

version=$(cd "$src" && dpkg-parsechangelog -SVersion)
deb="$out/zelvaro_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "build-deb.sh: $deb was not built" >&2; exit 1; }
echo "$deb"
