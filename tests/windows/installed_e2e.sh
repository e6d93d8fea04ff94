#!/usr/bin/env bash
# The program as the installer puts it: msiexec /i /qn installs it into
# C:\Zelvaro, where it starts, lists the sample's rows and finds 'sh'; then
# msiexec /x /qn removes it again. Run in the emulated machine, whose Wine runs
# the 32-bit program the installer holds.
#
# usage: installed_e2e.sh BUILD_DIR MSI BABM_CSV ARTIFACT_DIR
set -uo pipefail
build=$1
msi=$2
csv=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$build"
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$here/../e2e/window_driver.sh"

readonly ENTER_FRAGMENT='sh'
folder='C:\Zelvaro'
installed="$WINEPREFIX/drive_c/Zelvaro"
mkdir -p "$artifacts"
read_rows "$csv"
mapfile -t enter_rows < <(matches "$ENTER_FRAGMENT")
[ "${#enter_rows[@]}" -ge 2 ] || die "$ENTER_FRAGMENT matches fewer than 2 CSV rows"
last=$((${#codes[@]} - 1))

msi_path=$(realpath "$msi")
start_x_session
"$WINE" msiexec /i "Z:${msi_path//\//\\}" /qn >"$E2E_TMP/install.txt" 2>&1
status=$?
expect "msiexec /i /qn installs it" "msiexec /i /qn: status $status" [ "$status" -eq 0 ]
has_program() { [ -f "$installed/zelvaro.exe" ] && [ -f "$installed/db1.mdb" ]; }
has_program || die "zelvaro.exe and db1.mdb are not in $folder, which holds: $(ls "$installed" 2>&1)"
pass "zelvaro.exe and the sample db1.mdb are in $folder"

# The driver behind Wine is given the table by the Windows name of the folder.
map_name_for_driver "$folder" "$installed"
start_program "$E2E_TMP/zelvaro" "$WINE" "$folder\\zelvaro.exe"
pid=$PROGRAM_PID
find_window "$pid" Zelvaro 60 || die "no visible window titled Zelvaro (stderr: $(cat "$E2E_TMP/zelvaro.err"))"
window=$FOUND_WINDOW
pass "the installed program shows its window"
expect_row "last row after load" ctrl+End "$last" 60
expect_row "first row after load" ctrl+Home 0 10
type_search "$ENTER_FRAGMENT"
keys Return
expect_row "Enter search '$ENTER_FRAGMENT', first row" ctrl+Home "${enter_rows[0]}" 30
expect_row "Enter search '$ENTER_FRAGMENT', last row" ctrl+End "${enter_rows[-1]}" 10
screenshot installed_after_search
close_with_escape "$pid" "$E2E_TMP/zelvaro.err"

"$WINE" msiexec /x "Z:${msi_path//\//\\}" /qn >"$E2E_TMP/remove.txt" 2>&1
status=$?
only_table_left() { [ "$status" -eq 0 ] && [ "$(ls "$installed")" = db1.mdb ]; }
expect "msiexec /x /qn removes it, leaving the table" \
  "msiexec /x /qn: status $status; $folder holds: $(ls "$installed" 2>&1)" only_table_left

e2e_summary
