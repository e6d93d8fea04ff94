#!/usr/bin/env bash
# No DLL from the program's folder but its own. Copies of a DLL that notes
# who loads it (tools/planted_dll.cpp) lie beside the program and its driver
# host under the names of the system DLLs they use that are no known DLLs:
# odbc32.dll (the driver manager, which the host loads) and comctl32.dll (the
# controls, which the manifest takes from the system's side-by-side store).
# Wine is told to look for them as Windows does, the program's folder first
# (its own default prefers its built-in copies). Neither is loaded, and the
# program lists the code table and closes as ever. uxtheme.dll, which the
# window loads from the system folder too, cannot be tried so: Wine's own
# user32 loads it by name for any window, from the program's folder first
# when told to search as Windows does.
# Under the same settings, beside copies of the same plants, a plain
# LoadLibraryW of either name does load the plant, so a Wine that ignored
# the override could not pass; and the way the programs load them on a
# Windows without AddDllDirectory (by the system folder's path) does not.
#
# usage: planted_dll_e2e.sh LAUNCHER PLANTED_DLL BABM_CSV ARTIFACT_DIR DLL_LOADER
# LAUNCHER starts the zelvaro.exe beside it; its db1.mdb is made from BABM_CSV.
# DLL_LOADER is tools/dll_loader.exe.
set -uo pipefail
program=$1
planted=$2
csv=$3
artifacts=$4
loader=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$here/../e2e/window_driver.sh"
readonly PLANTED_NAMES=(odbc32 comctl32)

mkdir -p "$artifacts"
read_rows "$csv"
dir="$E2E_TMP/planted"
prepare "$dir" "$(dirname "$program")/db1.mdb"
for name in "${PLANTED_NAMES[@]}"; do cp "$planted" "$dir/$name.dll" || die "cannot plant $name.dll"; done
# The programs' own folder first, then the system's, as Windows searches.
E2E_DLLOVERRIDES="$(IFS=,; echo "${PLANTED_NAMES[*]}")=n,b"
export E2E_DLLOVERRIDES
# The loader beside plants of its own, under the same settings.
control="$E2E_TMP/control"
mkdir -p "$control"
cp "$loader" "$control/dll_loader.exe" || die "cannot copy $loader"
for name in "${PLANTED_NAMES[@]}"; do cp "$planted" "$control/$name.dll" || die "cannot plant $name.dll"; done
# load HOW: the loader's answers for every planted name, a line each "NAME.dll
# ..."; one Wine process for all. (The launcher lies in the build folder, whose
# Wine settings it runs with.)
load() {
  bash "$here/wine_run.sh" "$(dirname "$program")" "$control/dll_loader.exe" "$1" \
    "${PLANTED_NAMES[@]/%/.dll}" 2>&1 | tr -d '\r'
}
# answer_for NAME ANSWERS: the answer about NAME.dll, without its name.
answer_for() { sed -n "s/^$1\.dll //p" <<<"$2"; }

start_x_session
run_program "$dir"
pass "window shown with ${PLANTED_NAMES[*]} planted beside it"
expect_row "first row, the driver host working" ctrl+Home 0 60
leave "$dir" planted
for name in "${PLANTED_NAMES[@]}"; do
  if [ -e "$dir/$name.dll.loaded" ]; then
    fail "the planted $name.dll was loaded $(wc -l <"$dir/$name.dll.loaded") times, by: $(tr -d '\r' <"$dir/$name.dll.loaded" | sort -u | tr '\n' ' ')"
  else
    pass "the planted $name.dll was never loaded"
  fi
done

answers=$(load plain)
for name in "${PLANTED_NAMES[@]}"; do
  answer=$(answer_for "$name" "$answers")
  expect "control: a plain LoadLibraryW loads the planted $name.dll ($answer)" \
    "control: a plain LoadLibraryW did not load the planted $name.dll ($answer): Wine ignores the override, and the checks above prove nothing" \
    grep -q 'dll_loader\.exe' "$control/$name.dll.loaded"
  rm -f "$control/$name.dll.loaded"
done
answers=$(load by-path)
for name in "${PLANTED_NAMES[@]}"; do
  answer=$(answer_for "$name" "$answers")
  expect "without AddDllDirectory: $name.dll comes from the system folder ($answer)" \
    "without AddDllDirectory: $name.dll: '$answer'" \
    [ "${answer,,}" = "loaded c:\\windows\\system32\\$name.dll" ]
  expect "without AddDllDirectory: the planted $name.dll is not loaded" \
    "without AddDllDirectory: the planted $name.dll was loaded" [ ! -e "$control/$name.dll.loaded" ]
done

e2e_summary
