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
#
# usage: planted_dll_e2e.sh LAUNCHER PLANTED_DLL BABM_CSV ARTIFACT_DIR
# LAUNCHER starts the zelvaro.exe beside it; its db1.mdb is made from BABM_CSV.
set -uo pipefail
program=$1
planted=$2
csv=$3
artifacts=$4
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

e2e_summary
