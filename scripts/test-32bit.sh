#!/usr/bin/env bash
# The core as 32-bit code, the word size of the Windows program: text/,
# codedb/ (the program's side and the driver host), lookup/ and tools/ with
# their test suites, built for 32-bit x86 Linux in build/i386 and run under
# qemu-i386 against the real i386 mdbtools driver. Every suite runs with the
# driver speaking UTF-8; then those that read through it run again with it
# speaking GBK (MDBICONV=GBK), as the Access driver does on a Chinese Windows.
#
# The i386 libraries are unpacked into build/i386-root, never installed, so
# the machine keeps its own. The programs run in an unprivileged user
# namespace whose own binfmt_misc hands 32-bit programs to qemu-i386, so the
# driver hosts and writers the tests start run too; every process started in
# it ends with it. Nothing changes system-wide but the packages of
# scripts/packages/i386.txt and dpkg's i386 architecture, which only lets apt
# fetch i386 packages.
#
# usage: scripts/test-32bit.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/i386"
sysroot="$root/build/i386-root"
jobs=$(nproc)

if [ "${1:-}" = --in-namespace ]; then
  # 32-bit x86 executables and shared objects, as qemu's own tables describe them.
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:' \
    >/proc/sys/fs/binfmt_misc/register
  export QEMU_LD_PREFIX="$sysroot"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/linux-i386.cmake" -DZELVARO_I386_ROOT="$sysroot" \
    -DZELVARO_BUILD_UI=OFF -DZELVARO_BUILD_BENCH=OFF -DZELVARO_WHOLE_TEST_PROGRAMS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "32-bit: the driver speaking UTF-8"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  # Once for the writer's suite: it reads its files back through the driver
  # too, expecting every character it wrote, and GBK has no form for some.
  echo "32-bit: the driver speaking GBK"
  MDBICONV=GBK ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE writer
  exit 0
fi

"$root/scripts/install-deps.sh" i386
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=900 "$@"; }

# The i386 packages the build needs and theirs, as an empty i386 system would
# get them; only those built for i386, the others hold nothing to run.
i386_packages() {
  apt-get -s -q -o Dir::State::status=/dev/null -o APT::Architecture=i386 \
    -o APT::Architectures::=i386 -o APT::Install-Recommends=false \
    install libodbc2 odbc-mdbtools unixodbc-dev libgtest-dev 2>/dev/null |
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*\[i386\].*/\1:i386=\2/p'
}
# Unpacks them into the root, unless it holds these already; false when apt
# cannot get them as it knows them now.
unpack() {
  local wanted debs="$root/build/i386-debs"
  wanted=$(i386_packages)
  [ -n "$wanted" ] || return 1
  [ "$(cat "$sysroot/.packages" 2>/dev/null)" != "$wanted" ] || return 0
  echo "Unpacking the i386 libraries into $sysroot"
  rm -rf "$sysroot" "$debs"
  mkdir -p "$sysroot" "$debs"
  # shellcheck disable=SC2086  # one package a word
  (cd "$debs" && apt-get download -q -o APT::Sandbox::User="$(id -un)" $wanted >/dev/null) ||
    return 1
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  rm -rf "$debs"
  # The loader under qemu finds the libraries through this root's own cache.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
  /sbin/ldconfig -r "$sysroot"
  echo "$wanted" >"$sysroot/.packages"
}
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
# apt's lists may lack the i386 packages yet, or name versions gone by now.
if ! unpack; then
  apt_get update -q
  unpack || { echo "test-32bit: cannot fetch the i386 packages" >&2; exit 1; }
fi

exec unshare --user --map-root-user --mount --pid --fork --mount-proc \
  "$root/scripts/test-32bit.sh" --in-namespace
