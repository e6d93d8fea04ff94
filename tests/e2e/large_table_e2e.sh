#!/usr/bin/env bash
# The window on a large generated code table, driven to its end, three runs on
# the one table: the load ends with the last row copying the table's last
# code; a search typed and started while the load is still reading lists only
# its own rows; Esc while the load is still reading ends the program with
# status 0. For the last two the test builds' driver host holds one of the
# load's requests for more records until the test lets go, so the load is
# still reading for certain: the list shows rows, its last row (ctrl+End moved
# the selection there) is not the table's last, and the program has not given
# up on the host when the click or Esc has been handled.
#
# usage: large_table_e2e.sh PROGRAM MDBWRITE ROWS ARTIFACT_DIR TEST_HOST
set -uo pipefail
program=$1
mdbwrite=$2
rows=$3
artifacts=$4
test_host=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

# Initials about one generated row in a hundred holds, the first past the
# table's first rows and the last near its end. Common enough that the driver
# finds each run of records it sends quickly: for a text only a few rows hold
# it reads most of the table for one answer, which on a busy machine takes
# longer than the program waits for one (20 s). Typed in lower case, as
# clerks type them.
readonly FRAGMENT='ks'
# How long a whole load, or a whole search, may take on the slowest build:
# under a sanitizer or Wine they take about half a minute here.
readonly LOAD_SECONDS=300
# The host holds this request: the open, the load's statement with its first
# run of records, then its requests for more; the third of them, once the
# list shows some thousands of rows.
readonly HELD_REQUEST=5

mkdir -p "$artifacts"
rm -f "$artifacts"/window_large_*
table="$E2E_TMP/db1.mdb"
started=$SECONDS
"$mdbwrite" --overwrite --generate-babm "$rows" "$table" >/dev/null ||
  die "mdbwrite could not generate $rows rows"
note "generated $rows rows in $((SECONDS - started)) s"

# --- Expected rows -----------------------------------------------------------
# Read with mdbtools' own reader in UTF-8, whatever the driver is told to
# speak. Only the rows the checks name go into codes and names: 0 the table's
# last, 1 and 2 the first and last holding FRAGMENT.
started=$SECONDS
expected=$(env -u MDBICONV mdb-export -Q -d '|' "$table" babm | awk -F'|' -v f="$FRAGMENT" '
  NR == 1 { next }
  { last = $1 $2 "|" $3; rows++ }
  index(tolower($3 "\t" $4), f) { if (!first) first = $1 $2 "|" $3; final = $1 $2 "|" $3; hits++ }
  END { print rows; print hits; print last; print first; print final }')
{
  read -r table_rows
  read -r hits
  codes=() names=()
  for i in 0 1 2; do IFS='|' read -r "codes[i]" "names[i]"; done
} <<<"$expected"
note "read back $table_rows rows in $((SECONDS - started)) s; '$FRAGMENT' is in $hits, ${codes[1]} to ${codes[2]}"
[ "$table_rows" = "$rows" ] || die "the table holds $table_rows rows, not $rows"
[ "$hits" -ge 2 ] || die "'$FRAGMENT' is in fewer than 2 rows"
[ "${codes[1]}" != "${codes[2]}" ] || die "'$FRAGMENT' finds one code only"

# load_reading: ctrl+End moved the selection off the row clicked to focus the
# list (a lost key leaves it there) to the list's last row, and that is not
# the table's last; says how far it was. False too when a click or key was
# not handled.
load_reading() {
  if row_code_is ctrl+End "${codes[0]}" || [ -z "$GOT" ] || [ "$GOT" = "$CLICKED" ]; then
    return 1
  fi
  note "the list's last row held $GOT"
}

# held: the host still holds the load's request, and the program has not
# given up on it (it says so on stderr when it does).
held() { [ -e "$dir/held" ] && ! stderr_has "$dir" "it starts afresh"; }
# not_held: why held is false.
not_held() {
  if [ ! -e "$dir/held" ]; then
    echo "the host no longer held the load"
  else
    echo "the program gave up on the host: $(grep -F "it starts afresh" "$dir/err.txt" | head -n 1)"
  fi
}
# reading WHAT: the host holds the load and the list shows it reading; a
# failure that says why not otherwise.
reading() {
  if ! held; then
    fail "$1: $(not_held) before the test acted"
  elif ! wait_until 30 load_reading; then
    fail "$1: ctrl+End never showed a last row short of the table's last while the host held the load (last row '$GOT', row clicked '$CLICKED')"
  else
    return 0
  fi
  return 1
}

# start_held WHAT: the program started with the host to hold the load's
# request, and the hold seen (a failure when it never comes).
start_held() {
  run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="$HELD_REQUEST:hold" \
    ZELVARO_DRIVER_HOST_FAULT_MARK="$dir/held"
  expect "$1: the host holds the load's request $HELD_REQUEST" "$1: the load never reached request $HELD_REQUEST" \
    wait_until 60 test -e "$dir/held"
}

# A copy of the program beside the table, started afresh for each run.
dir="$E2E_TMP/program"
prepare "$dir" "$table" "$test_host"
rm -f "$table"
start_x_session

# --- The whole load -------------------------------------------------------------
started=$SECONDS
run_program "$dir"
expect_row "whole load: the last row" ctrl+End 0 "$LOAD_SECONDS"
note "the last row was in the list $((SECONDS - started)) s after the start"
screenshot large_loaded
leave "$dir" whole_load

# --- A search started during the load -------------------------------------------
# Started with the button: the window stays free meanwhile, so each click of
# the checks is answered while the search still reads.
start_held search
type_search "$FRAGMENT"
if reading search; then
  click "${QUERY_BUTTON_XY[@]}" 1
  # The search empties the list before it asks the host, which holds the load.
  if ! wait_until 10 first_row_copies ""; then
    fail "search: the list was not emptied after the click"
  elif ! held; then
    fail "search: the load had ended when the search began: $(not_held)"
  else
    pass "search: started while the load was still reading"
  fi
  rm -f "$dir/held"
  failures=$E2E_FAILURES
  expect_row "search: its first row" ctrl+Home 1 "$LOAD_SECONDS"
  # A list that does not start with the search's rows has failed already.
  [ "$E2E_FAILURES" -ne "$failures" ] || expect_row "search: its last row" ctrl+End 2 "$LOAD_SECONDS"
  screenshot large_searched
fi
rm -f "$dir/held"
leave "$dir" search

# --- Esc during the load --------------------------------------------------------
start_held escape
if reading escape; then
  leave "$dir" escape
  if held; then
    pass "escape: pressed while the load was still reading"
  else
    fail "escape: the load had ended when Esc was pressed: $(not_held)"
  fi
else
  leave "$dir" escape
fi
rm -f "$dir/held"

e2e_summary
