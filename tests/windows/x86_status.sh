#!/usr/bin/env bash
# The 32-bit Windows build is what users run. Its tests need 32-bit Wine, which
# needs a kernel that executes 32-bit x86 code; this checks the machine rather
# than assuming, runs the end-to-end tests on that build where it can, and
# otherwise says that the build was built but not run, and why.
#
# usage: x86_status.sh BUILD_DIR   (a configured 32-bit Windows build)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
[ -f "$build/zelvaro.exe" ] || { echo "windows-x86: $build/zelvaro.exe was not built"; exit 1; }

not_run() {
  echo "windows-x86: built ($build/zelvaro.exe) but not run: $1"
  exit 0
}
loader=/lib/ld-linux.so.2
[ -e "$loader" ] || not_run "no 32-bit loader ($loader) to tell whether this machine executes 32-bit code"
if ! why=$("$loader" --version 2>&1 >/dev/null); then
  not_run "this machine cannot execute 32-bit x86 code ($loader: ${why##*: })"
fi
[ -x /usr/lib/wine/wine ] || not_run "this machine executes 32-bit code but has no 32-bit Wine (Debian's wine32)"
[ -e /usr/lib/i386-linux-gnu/odbc/libmdbodbc.so ] ||
  not_run "this machine executes 32-bit code but has no 32-bit driver (Debian's odbc-mdbtools:i386)"

cmake -S "$root" -B "$build" -DZELVARO_BUILD_TESTS=ON >/dev/null
ctest --test-dir "$build" --output-on-failure -L e2e
