#!/usr/bin/env bash
# Builds the Windows program from this tree with Debian's mingw-w64 compilers:
#   build/windows-x86/zelvaro.exe  32-bit, what users run (the Access driver
#                                  exists only in 32-bit ODBC on Windows)
#   build/windows-x64/zelvaro.exe  64-bit, whose tests run under this machine's
#                                  Wine (scripts/test-windows-x86.sh runs the
#                                  32-bit one's in an emulated machine)
# and packs build/windows-x86/zelvaro-<version>-windows-x86.zip with the
# program and its driver host, the sample db1.mdb, mdbwrite.exe with its
# pinyin initials table and that table's and mdbwrite's licence texts, and a
# usage note.
#
# usage: scripts/build-windows.sh [--tests]
#   --tests  also builds the 64-bit build's tests (ctest --test-dir build/windows-x64)
# Prints the path of the zip as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
jobs=$(nproc)

# What runs while the Windows trees build (the .mdb writer for the sample
# table, the icon renderer) is built for this machine first.
host="$root/build/host"
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target mdbwrite render_icons

for arch in x86 x64; do
  build="$root/build/windows-$arch"
  targets=(zelvaro mdbwrite sample_db)
  arch_tests=OFF
  if [ "$arch" = x64 ] && [ "$tests" = ON ]; then
    arch_tests=ON
    targets+=(core_tests overlap_tests driver_host_tests manifest_tests box_text window_probe
      list_rows dll_loader planted_dll zelvaro-test-driver-host)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/windows-$arch.cmake" \
    -DZELVARO_HOST_BUILD="$host" -DZELVARO_BUILD_TESTS="$arch_tests" >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
done

# The zip, from the 32-bit build. The note is UTF-8 with a byte order mark and
# CRLF line ends, which Notepad on every Windows reads as it should.
build="$root/build/windows-x86"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage="$build/zip"
zip="$build/zelvaro-$version-windows-x86.zip"
rm -rf "$stage" "$zip"
mkdir -p "$stage"
files=(zelvaro.exe zelvaro-driver-host.exe db1.mdb mdbwrite.exe pinyin_initials.txt README.txt
  LGPL-2.1.txt UNICODE-LICENSE.txt)
cp "$build/zelvaro.exe" "$build/zelvaro-driver-host.exe" "$build/db1.mdb" \
  "$build/tools/mdbwrite/mdbwrite.exe" "$build/tools/mdbwrite/pinyin_initials.txt" "$stage/"
# Text for Notepad: CRLF, and UTF-8 with a byte order mark where it is not ASCII.
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' "$root/packaging/windows/README.txt"
} >"$stage/README.txt"
# The licence of the pinyin initials table (LGPL-2.1+) and of the Unicode
# data in mdbwrite.exe and in that table.
sed 's/$/\r/' /usr/share/common-licenses/LGPL-2.1 >"$stage/LGPL-2.1.txt"
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' "$root/tools/initials/UNICODE-LICENSE.txt"
} >"$stage/UNICODE-LICENSE.txt"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip "${files[@]}")
rm -rf "$stage"
echo "$zip"
