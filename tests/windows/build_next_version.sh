#!/usr/bin/env bash
# Builds the installer of the next version for the upgrade test: a copy of the
# tree whose one version (project(Zelvaro VERSION ...) in CMakeLists.txt) is
# raised in its last number, built for 32-bit Windows as scripts/build-windows.sh
# builds it, but without optimisation (the programs are installed and their
# versions read, never run), and packed by scripts/package-windows.sh, unsigned,
# into build/windows-next/ (which then holds that version's zip and installer
# alone). The copy keeps the files' times, so a second run builds only what
# changed.
#
# usage: tests/windows/build_next_version.sh
# Prints the path of the installer as its last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
next="$root/build/windows-next"
tree="$next/tree"
build="$next/x86"

rm -rf "$tree"
mkdir -p "$tree"
tar -C "$root" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . | tar -C "$tree" -xf -
version=$(sed -n 's/^project(Zelvaro VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
next_version="${version%.*}.$((${version##*.} + 1))"
sed -i "s/^project(Zelvaro VERSION $version /project(Zelvaro VERSION $next_version /" "$tree/CMakeLists.txt"
grep -q "^project(Zelvaro VERSION $next_version " "$tree/CMakeLists.txt" || {
  echo "build_next_version: no version to raise in $root/CMakeLists.txt" >&2
  exit 1
}
# The same time as the tree's own, so the build is configured again only when that changes.
touch -r "$root/CMakeLists.txt" "$tree/CMakeLists.txt"

cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/toolchains/windows-x86.cmake" \
  -DZELVARO_HOST_BUILD="$root/build/host" -DZELVARO_BUILD_TESTS=OFF -DZELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zelvaro mdbwrite sample_db >/dev/null
ZELVARO_SIGN_CERT="" ZELVARO_SIGN_KEY="" "$tree/scripts/package-windows.sh" "$build" "$next" \
  2> >(grep -v 'nothing is signed' >&2) | tail -n 1
