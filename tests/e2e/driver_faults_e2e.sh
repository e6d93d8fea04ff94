#!/usr/bin/env bash
# The driver hangs under the real program, the way a driver hangs on a stalled
# share: a search that hangs (with Enter, and with the button, closed while it
# hangs or left to its deadline), and a program killed while its driver hangs.
# The window must stay, tell nothing false, go on searching, and leave with
# status 0. (damaged_file_e2e.sh has the files the driver crashes on.)
#
# usage: driver_faults_e2e.sh PROGRAM MDBWRITE ARTIFACT_DIR
set -uo pipefail
program=$1
mdbwrite=$2
artifacts=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

# A table this small is read in one answer, so the host sees: the open, the
# load's statement, its close, then the first search's statement.
readonly FIRST_SEARCH_REQUEST=4
readonly FRAGMENT='病'
readonly DEADLINE_LINE='gave no answer within 15 s while running a statement'

mkdir -p "$artifacts"
rm -f "$artifacts"/driver_faults_*

# --- A small code table ------------------------------------------------------
csv="$E2E_TMP/codes.csv"
{
  echo "bm,fm,name1,jx"
  for i in 0 1 2 3 4 5 6 7 8 9 10 11; do
    if ((i % 2 == 0)); then echo "A0$((10 + i)),,第${i}种病,D${i}B"; else echo "B0$((10 + i)),,伤寒${i},SH${i}"; fi
  done
} >"$csv"
read_rows "$csv"
mapfile -t fragment_rows < <(matches "$FRAGMENT")
last=$((${#codes[@]} - 1))

above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# start_hung_search WHAT TRIGGER...: the program on the small table, a search
# started by TRIGGER, and the driver hung on it; sets dir.
start_hung_search() {
  local what=$1
  shift
  dir="$E2E_TMP/$what"
  prepare "$dir" "$E2E_TMP/codes.mdb"
  run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="$FIRST_SEARCH_REQUEST:hang" \
    ZELVARO_DRIVER_HOST_FAULT_MARK="$dir/hung"
  expect_row "$what: loaded" ctrl+End "$last" 60
  type_search "$FRAGMENT"
  "$@"
  expect "$what: the driver hangs on the search" "$what: the driver never got the search" \
    wait_until 30 test -e "$dir/hung"
}

start_x_session
"$mdbwrite" --overwrite --table babm --type bm='text(20)' --type fm='text(10)' \
  --type name1='text(100)' --type jx='text(50)' "$csv" "$E2E_TMP/codes.mdb" >/dev/null ||
  die "mdbwrite could not write the table"
# --- Enter: the window's thread waits out the deadline, then goes on -----------
start_hung_search enter keys Return
expect "enter: the search ends at the deadline" "enter: no deadline line (stderr: $(cat "$dir/err.txt"))" \
  wait_until 60 stderr_has "$dir" "$DEADLINE_LINE"
expect "enter: the list is left empty" "enter: a row is still listed" \
  wait_until 10 first_row_copies ""
type_search "$FRAGMENT"
keys Return  # a fresh driver host this time
expect_row "enter: the next search lists its rows" ctrl+Home "${fragment_rows[0]}" 30
screenshot driver_faults_enter
leave "$dir" enter

# --- The button: the window stays responsive, the search ends at the deadline --
start_hung_search button click "${QUERY_BUTTON_XY[@]}" 1
click "${KEEP_ON_TOP_XY[@]}" 1
expect "button: the window answers while the search waits" "button: keep-on-top did not switch" \
  wait_until 10 above
expect "button: the search ends at the deadline" "button: no deadline line" \
  wait_until 60 stderr_has "$dir" "$DEADLINE_LINE"
expect "button: the list is left empty" "button: a row is still listed" \
  wait_until 10 first_row_copies ""
leave "$dir" button

# --- Closing while the search hangs ends at once, not at the deadline --------
start_hung_search close click "${QUERY_BUTTON_XY[@]}" 1
leave "$dir" close
expect "close: the hung search was stopped, not timed out" "close: it waited for the deadline" \
  test "$(stderr_count "$dir" "$DEADLINE_LINE")" -eq 0

# --- A program killed outright takes its driver host with it, hung or not ---
# Gone, or a zombie nobody reaps: either way it runs no more.
host_gone() {
  local state
  state=$(awk '{print $3}' "/proc/$host/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}
dir="$E2E_TMP/killed"
prepare "$dir" "$E2E_TMP/codes.mdb"
# Hung on the load, so it would never notice the channel close.
run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="2:hang" ZELVARO_DRIVER_HOST_FAULT_MARK="$dir/hung"
expect "killed: the driver hangs on the load" "killed: the driver never got the load" \
  wait_until 30 test -e "$dir/hung"
host=$(pgrep -P "$pid" -f zelvaro-driver-host | head -n 1)
if [ -z "$host" ]; then
  fail "killed: no driver host among the program's children"
else
  # Started from elsewhere, the driver still works in the program's folder.
  expect "killed: the driver host works in the program's folder" \
    "killed: the driver host works in $(readlink "/proc/$host/cwd")" \
    [ "$(readlink "/proc/$host/cwd")" = "$(cd "$dir" && pwd -P)" ]
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  forget_pid "$pid"
  expect "killed: the driver host ends with the program" "killed: the driver host lives on" \
    wait_until 10 host_gone
  kill -KILL "$host" 2>/dev/null
fi

e2e_summary
