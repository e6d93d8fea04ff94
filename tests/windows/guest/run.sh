#!/bin/bash
# Runs in the emulated machine, started by its init from the second disk: the
# 32-bit Windows build's end-to-end tests, with CTest, in the tree that disk
# brings, mounted at the path the tree has on the machine that made it (the
# tests name their files by it). They start from the Wine prefix the image
# keeps (make_prefix.sh). CTest's output goes to the console and, with the
# screenshots, to out/ on that disk.
set -u
payload=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=/dev/null
source "$payload/config"  # SOURCE_DIR, BUILD_DIR
out="$payload/out"
prefix_build=/var/lib/wine-x86
mkdir -p "$out" "$SOURCE_DIR"
mount --bind "$payload/tree" "$SOURCE_DIR"
if ! cmp -s "$BUILD_DIR/wine.env" "$prefix_build/wine.env"; then
  echo "guest: the build's wine.env is not the one the image's Wine prefix was made with" |
    tee "$out/ctest.log"
  echo 1 >"$out/ctest.status"
  umount "$SOURCE_DIR"
  exit
fi
ln -sfn "$prefix_build/wineprefix" "$BUILD_DIR/wineprefix"
# Emulated, a Wine process takes tens of seconds to start where it takes one
# natively; the tests' waits stretch accordingly.
export E2E_TIME_SCALE=4
echo "guest: running the tests, $(cut -d ' ' -f 1 /proc/uptime) s after boot"
# -FA: the prefix is made already, so not by the fixture that makes it afresh.
ctest --test-dir "$BUILD_DIR" -L e2e -FA '^wine$' --no-tests=error -V 2>&1 | tee "$out/ctest.log"
echo "${PIPESTATUS[0]}" >"$out/ctest.status"
cp -a "$BUILD_DIR/tests/windows/artifacts" "$out/" 2>/dev/null
echo "guest: done, $(cut -d ' ' -f 1 /proc/uptime) s after boot"
umount "$SOURCE_DIR"
