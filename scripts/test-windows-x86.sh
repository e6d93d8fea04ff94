#!/usr/bin/env bash
# Runs the end-to-end tests of the 32-bit Windows program (build/windows-x86,
# made by scripts/build-windows.sh) under 32-bit Wine in an emulated x86-64
# machine, since this machine's kernel cannot execute 32-bit code. The machine
# (scripts/build-x86-guest.sh) is built when missing or changed, and booted with
# a second disk that holds the program, the tests and, afterwards, their
# results (scripts/boot-x86-guest.sh). Screenshots land in
# build/windows-x86/tests/windows/artifacts/ as for the 64-bit build.
#
# The programs' import tables are checked here first (ctest -L imports).
# Ends with a line "N passed, N failed, N input retries", the checks of all
# the tests and the input they gave again, and fails when a check fails, a test
# fails without one, or the machine does not power off within GUEST_SECONDS
# (default 1800).
#
# usage: scripts/test-windows-x86.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/windows-x86"
image="$root/build/x86-guest"
payload="$image/run"
guest_seconds=${GUEST_SECONDS:-1800}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
for file in "$build/zelvaro.exe" "$build/zelvaro-$version-windows-x86.msi" \
  "$root/build/host/tools/mdbwrite/mdbwrite"; do
  [ -f "$file" ] || { echo "windows-x86: $file is missing; run scripts/build-windows.sh" >&2; exit 1; }
done

if ! "$root/scripts/build-x86-guest.sh"; then
  echo "windows-x86: FAIL no emulated machine to run the tests in"
  echo "0 passed, 1 failed"
  exit 1
fi

# The tests of the 32-bit build, set up for the guest's Wine and driver.
guest_wine=$(sed -n 's/^WINE=//p' "$root/tests/windows/guest/wine.env")
cmake -S "$root" -B "$build" -DZELVARO_BUILD_TESTS=ON -DZELVARO_WINE="$guest_wine" \
  -DZELVARO_MDB_ODBC_DRIVER=/usr/lib/i386-linux-gnu/odbc/libmdbodbc.so >/dev/null
# What the tests run beside the program there.
cmake --build "$build" --target box_text planted_dll dll_loader zelvaro-test-driver-host >/dev/null
# The programs' import tables are read here, where the tools to read them are.
imports_passed=true
ctest --test-dir "$build" -L imports --output-on-failure || imports_passed=false

# The second disk: the run script and, at their paths below the source tree,
# what the tests use.
rm -rf "$payload"
tree="$payload/tree"
mkdir -p "$tree/build/windows-x86"
(
  cd "$root"
  cp -a --parents tests/e2e tests/windows tests/data/damaged data/babm.csv \
    build/host/tools/mdbwrite/mdbwrite "$tree/"
  cd "$build"
  find . -name CTestTestfile.cmake -exec cp --parents {} "$tree/build/windows-x86/" \;
  cp -a wine.env odbc zelvaro.exe zelvaro-driver-host.exe db1.mdb zelvaro-wine \
    "zelvaro-$version-windows-x86.msi" "$tree/build/windows-x86/"
  cp --parents tests/windows/tools/box_text.exe tests/windows/tools/planted.dll \
    tests/windows/tools/dll_loader.exe tests/windows/support/zelvaro-test-driver-host.exe \
    "$tree/build/windows-x86/"
)
cp "$root/tests/windows/guest/run.sh" "$payload/run.sh"
printf 'SOURCE_DIR=%q\nBUILD_DIR=%q\n' "$root" "$build" >"$payload/config"

echo "windows-x86: booting the x86-64 guest (its console follows)"
powered_off=true
"$root/scripts/boot-x86-guest.sh" "$image" "$payload" "$guest_seconds" || powered_off=false
results="$payload/out"
rm -rf "$build/tests/windows/artifacts"
mkdir -p "$build/tests/windows"
[ ! -d "$results/artifacts" ] || mv "$results/artifacts" "$build/tests/windows/"

passed=0
failed=0
retries=0
failure() {
  failed=$((failed + 1))
  echo "windows-x86: FAIL $*"
}
if "$imports_passed"; then
  passed=$((passed + 1))
  echo "windows-x86: windows.imports: Passed"
else
  failure "windows.imports: the import tables hold what they must not"
fi
"$powered_off" || failure "the guest did not power off within $guest_seconds s"
[ -f "$results/ctest.status" ] || failure "the tests did not finish in the guest"
# Each test counts with the checks its summary line gives, or as one check
# when it prints none; a test that failed with no failed check counts as one.
declare -A test_passed test_failed test_retries
while IFS= read -r line; do
  if [[ $line =~ ^([0-9]+):\ ([0-9]+)\ passed,\ ([0-9]+)\ failed(,\ ([0-9]+)\ input\ retries)? ]]; then
    test_passed[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    test_failed[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]}
    test_retries[${BASH_REMATCH[1]}]=${BASH_REMATCH[5]:-0}
  elif [[ $line =~ ^[0-9]+/[0-9]+\ Test\ +#([0-9]+):\ ([^ ]+)\ [.]*\ *(.*)$ ]]; then
    number=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]} result=${BASH_REMATCH[3]#\*\*\*}
    if [ -n "${test_passed[$number]:-}" ]; then
      passed=$((passed + test_passed[$number]))
      failed=$((failed + test_failed[$number]))
      retries=$((retries + test_retries[$number]))
      echo "windows-x86: $name: ${test_passed[$number]} passed, ${test_failed[$number]} failed, ${test_retries[$number]} input retries"
      if [[ $result != Passed* ]] && [ "${test_failed[$number]}" -eq 0 ]; then
        failure "$name: $result"
      fi
    elif [[ $result == Passed* ]]; then
      passed=$((passed + 1))
      echo "windows-x86: $name: $result"
    else
      failure "$name: $result"
    fi
  fi
done < <(cat "$results/ctest.log" 2>/dev/null)
if [ -f "$results/ctest.status" ] && [ "$(cat "$results/ctest.status")" != 0 ] && [ "$failed" -eq 0 ]; then
  failure "ctest ended with status $(cat "$results/ctest.status")"
fi
echo "$passed passed, $failed failed, $retries input retries"
[ "$failed" -eq 0 ]
