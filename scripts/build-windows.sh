#!/usr/bin/env bash
# Builds the Windows program from this tree with Debian's mingw-w64 compilers:
#   build/windows-x86/zelvaro.exe  32-bit, what users run (the Access driver
#                                  exists only in 32-bit ODBC on Windows)
#   build/windows-x64/zelvaro.exe  64-bit, whose tests run under this machine's
#                                  Wine (scripts/test-windows-x86.sh runs the
#                                  32-bit one's in an emulated machine)
# and packs the 32-bit one as build/windows-x86/zelvaro-<version>-windows-x86.zip
# and .msi (scripts/package-windows.sh, which signs them when given a
# certificate).
#
# usage: scripts/build-windows.sh [--tests]
#   --tests  also builds the 64-bit build's tests (ctest --test-dir build/windows-x64)
#            and the next version's installer (tests/windows/build_next_version.sh)
# Prints the paths of the zip and of the installer as its last two lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
jobs=$(nproc)
"$root/scripts/install-deps.sh" build run windows

# What runs while the Windows trees build (the .mdb writer for the sample
# table, the icon renderer) is built for this machine first.
host="$root/build/host"
cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target mdbwrite render_icons

for arch in x86 x64; do
  build="$root/build/windows-$arch"
  targets=(zelvaro mdbwrite sample_db)
  arch_tests=OFF
  installers=()
  if [ "$arch" = x64 ] && [ "$tests" = ON ]; then
    arch_tests=ON
    targets+=(core_tests overlap_tests driver_host_tests manifest_tests box_text window_probe
      list_rows dll_loader planted_dll zelvaro-test-driver-host version_info)
    # The installers its tests check: the 32-bit build's and the next version's.
    installers=(-DZELVARO_X86_BUILD="$root/build/windows-x86" -DZELVARO_NEXT_BUILD="$root/build/windows-next")
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/windows-$arch.cmake" \
    -DZELVARO_HOST_BUILD="$host" -DZELVARO_BUILD_TESTS="$arch_tests" "${installers[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
done

# The zip and the installer, from the 32-bit build; with --tests also the
# installer of the next version, which the upgrade test installs over this one.
"$root/scripts/package-windows.sh" "$root/build/windows-x86"
if [ "$tests" = ON ]; then
  "$root/tests/windows/build_next_version.sh" >/dev/null
fi
