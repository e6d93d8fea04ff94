#!/usr/bin/env bash
# The driver fails under the real program, the ways a driver fails on a
# stalled share: a search that hangs (with Enter, and with the button, closed
# while it hangs or left to its deadline), a host that will not die, a host
# killed and started again by a button search, a host that dies in the
# start-up load, and a program killed while its driver hangs. The window must
# stay, say in its caption that a list cut short is not whole, go on
# searching, and leave with status 0. The planned faults come from the test builds' driver
# host, put beside the program in the shipped one's place.
# (damaged_file_e2e.sh has the files the driver crashes on.)
#
# usage: driver_faults_e2e.sh PROGRAM MDBWRITE ARTIFACT_DIR TEST_HOST
set -uo pipefail
program=$1
mdbwrite=$2
artifacts=$3
test_host=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

# A table this small is read in one answer, so the host sees: the open, the
# load's statement, its close, then the first search's statement.
readonly FIRST_SEARCH_REQUEST=4
readonly FRAGMENT='病'
readonly DEADLINE_LINE='gave no answer within 20 s while running a statement'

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
# started by TRIGGER, and the driver hung on it (as $hang_how says); sets dir.
hang_how=hang
start_hung_search() {
  local what=$1
  shift
  dir="$E2E_TMP/$what"
  prepare "$dir" "$E2E_TMP/codes.mdb" "$test_host"
  run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="$FIRST_SEARCH_REQUEST:$hang_how" \
    ZELVARO_DRIVER_HOST_FAULT_MARK="$dir/hung"
  expect_row "$what: loaded" ctrl+End "$last" 60
  type_search "$FRAGMENT"
  "$@"
  expect "$what: the driver hangs on the search" "$what: the driver never got the search" \
    wait_until 30 test -e "$dir/hung"
}

start_x_session
map_keys "$FRAGMENT"
"$mdbwrite" --overwrite --table babm --type bm='text(20)' --type fm='text(10)' \
  --type name1='text(100)' --type jx='text(50)' "$csv" "$E2E_TMP/codes.mdb" >/dev/null ||
  die "mdbwrite could not write the table"
# --- Enter: the window's thread waits out the deadline, then goes on -----------
start_hung_search enter keys Return
expect "enter: the search ends at the deadline" "enter: no deadline line (stderr: $(cat "$dir/err.txt"))" \
  wait_until 60 stderr_has "$dir" "$DEADLINE_LINE"
expect "enter: the list is left empty" "enter: a row listed, or the click not handled" \
  wait_until 10 first_row_copies ""
expect_caption "enter: the search that hung" "$CAPTION_DRIVER_FAILED"
type_search "$FRAGMENT"
keys Return  # a fresh driver host this time
expect_row "enter: the next search lists its rows" ctrl+Home "${fragment_rows[0]}" 30
expect_caption "enter: the next search" "$CAPTION_WHOLE"
screenshot driver_faults_enter
leave "$dir" enter

# --- The button: the window stays responsive, the search ends at the deadline --
start_hung_search button click "${QUERY_BUTTON_XY[@]}" 1
click "${KEEP_ON_TOP_XY[@]}" 1
expect "button: the window answers while the search waits" "button: keep-on-top did not switch" \
  wait_until 10 above
expect "button: the search ends at the deadline" "button: no deadline line" \
  wait_until 60 stderr_has "$dir" "$DEADLINE_LINE"
expect "button: the list is left empty" "button: a row listed, or the click not handled" \
  wait_until 10 first_row_copies ""
expect_caption "button: the search that hung" "$CAPTION_DRIVER_FAILED"
leave "$dir" button

# --- Closing while the search hangs ends at once, not at the deadline --------
start_hung_search close click "${QUERY_BUTTON_XY[@]}" 1
leave "$dir" close
expect "close: the hung search was stopped, not timed out" "close: it waited for the deadline" \
  test "$(stderr_count "$dir" "$DEADLINE_LINE")" -eq 0

# --- Closing while the host will not die (stuck in the system) ends at once ----
# The host's child keeps the channel open after the host is killed, as the
# system keeps a host stuck in a read of a stalled share; the program must
# neither wait for its channel nor for its end. Its deadline is 20 s.
hang_how=undying start_hung_search undying click "${QUERY_BUTTON_XY[@]}" 1
keeper=$(sed -n 2p "$dir/hung")
keys Escape
if wait_for_exit "$pid" 10; then
  expect "undying: Esc, exit status 0" "undying: exit status $EXIT_STATUS" [ "$EXIT_STATUS" -eq 0 ]
else
  fail "undying: still running 10 s after Esc"
  stop_program "$pid"
fi
forget_pid "$pid"
[ -z "$keeper" ] || kill -KILL "$keeper" 2>/dev/null
cp "$dir/err.txt" "$artifacts/driver_faults_undying_stderr.txt"

# --- A host killed, started again by a button search, serves every search -----
# A worker starts the new host and ends; the host must not end with it.
host_of() { pgrep -P "$1" -f zelvaro-driver-host | head -n 1; }
dir="$E2E_TMP/restarted"
prepare "$dir" "$E2E_TMP/codes.mdb" "$test_host"
run_program "$dir"
expect_row "restarted: loaded" ctrl+End "$last" 60
host=$(host_of "$pid")
[ -n "$host" ] || fail "restarted: no driver host among the program's children"
kill -KILL "$host"
type_search "$FRAGMENT"
click "${QUERY_BUTTON_XY[@]}" 1  # meets the dead host, and says so
expect "restarted: the dead host is noticed" "restarted: no word of the host's end" \
  wait_until 30 stderr_has "$dir" "the database driver ended by signal 9"
expect_caption "restarted: the search that met the dead host" "$CAPTION_DRIVER_FAILED"
click "${QUERY_BUTTON_XY[@]}" 1  # a worker starts a fresh host
expect "restarted: the search on the fresh host lists its rows" \
  "restarted: the first search after the restart lists no rows" \
  wait_until 30 first_row_copies "${codes[fragment_rows[0]]}"
expect_caption "restarted: the search on the fresh host" "$CAPTION_WHOLE"
# Searches whose first rows differ, in turn with Enter and the button.
searches=(伤寒1 第2种 伤寒3 第4种 伤寒5 第6种 伤寒7 第8种 SH9)
for i in "${!searches[@]}"; do
  mapfile -t found < <(matches "${searches[i]}")
  type_search "${searches[i]}" paste
  if ((i % 2 == 0)); then keys Return; else click "${QUERY_BUTTON_XY[@]}" 1; fi
  if wait_until 30 first_row_copies "${codes[found[0]]}"; then
    pass "restarted: search $((i + 1)) '${searches[i]}' lists ${codes[found[0]]} first"
  else
    fail "restarted: search $((i + 1)) '${searches[i]}' lists '$(copy_at "$CODE_X" "$FIRST_ROW_Y" 1)' first, want ${codes[found[0]]}"
    screenshot "driver_faults_restarted_$((i + 1))"
  fi
done
expect "restarted: the host died once, and only once" \
  "restarted: $(stderr_count "$dir" 'the database driver ended by') ends of the host" \
  test "$(stderr_count "$dir" 'the database driver ended by')" -eq 1
leave "$dir" restarted

# --- The driver dies in the start-up load: an empty list that says so ----------
dir="$E2E_TMP/load_dies"
prepare "$dir" "$E2E_TMP/codes.mdb" "$test_host"
# Dies at the 8th record it reads for the load; the search after it reads 6.
run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="2:segv:8"
expect_caption "load dies: the start-up load" "$CAPTION_DRIVER_FAILED"
expect "load dies: the list is empty" "load dies: a row is listed" first_row_copies ""
type_search "$FRAGMENT"
keys Return  # a fresh driver host
expect_row "load dies: a search on a fresh driver lists its rows" ctrl+Home "${fragment_rows[0]}" 30
expect_caption "load dies: the search" "$CAPTION_WHOLE"
leave "$dir" load_dies

# --- A program killed outright takes its driver host with it, hung or not ---
dir="$E2E_TMP/killed"
prepare "$dir" "$E2E_TMP/codes.mdb" "$test_host"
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
  # The host's one child: the watch that passes on the driver's output.
  watch=$(pgrep -P "$host" | head -n 1)
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  forget_pid "$pid"
  # Gone, or a zombie nobody reaps (process_gone): either way it runs no more.
  expect "killed: the driver host ends with the program" "killed: the driver host lives on" \
    wait_until 10 process_gone "$host"
  if [ -z "$watch" ]; then
    fail "killed: the driver host has no watch"
  else
    expect "killed: the host's watch ends with it" "killed: the host's watch lives on" \
      wait_until 10 process_gone "$watch"
  fi
  kill -KILL "$host" "${watch:-}" 2>/dev/null
fi

e2e_summary
