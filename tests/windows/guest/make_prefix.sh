#!/bin/bash
# Runs in the emulated machine while its image is built, as the second disk's
# run.sh: makes the Wine prefix that every test run starts from, with the
# tests' own script, in a build folder of its own that the image keeps.
set -u
payload=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_build=/var/lib/wine-x86
mkdir -p "$wine_build" "$payload/out"
cp "$payload/wine.env" "$wine_build/"
bash "$payload/tests/windows/wine_prefix.sh" "$wine_build" 2>&1 | tee "$payload/out/prefix.log"
echo "${PIPESTATUS[0]}" >"$payload/out/prefix.status"
# Made by the tests' environment; each test run makes its own.
rm -rf "$wine_build/tmp" "$wine_build/mdbpath"
