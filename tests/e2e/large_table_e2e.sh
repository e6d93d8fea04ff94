#!/usr/bin/env bash
# The window on a large generated code table, driven to its end, three runs on
# the one table: the load ends with the last row copying the table's last
# code; a search typed and started while the load is still reading lists only
# its own rows; Esc while the load is still reading ends the program with
# status 0. "Still reading" is seen in the list itself: rows are there, and
# its last row is not the table's last yet.
#
# usage: large_table_e2e.sh PROGRAM MDBWRITE ROWS ARTIFACT_DIR
set -uo pipefail
program=$1
mdbwrite=$2
rows=$3
artifacts=$4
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

# load_reading: the list has rows, and its last row is not the table's last
# yet; says how far it was. False too when a click or key was not handled.
load_reading() {
  if row_code_is ctrl+End "${codes[0]}" || [ -z "$GOT" ]; then return 1; fi
  note "the list's last row held $GOT"
}

# A copy of the program beside the table, started afresh for each run.
dir="$E2E_TMP/program"
copy_program "$program" "$dir" || die "cannot copy $program"
mv "$table" "$dir/db1.mdb"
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
run_program "$dir"
type_search "$FRAGMENT"
expect "search: the load has listed rows" "search: no row listed" \
  wait_until 60 first_row_listed
if load_reading; then
  click "${QUERY_BUTTON_XY[@]}" 1
  pass "search: started while the load was still reading"
  failures=$E2E_FAILURES
  expect_row "search: its first row" ctrl+Home 1 "$LOAD_SECONDS"
  # A list that does not start with the search's rows has failed already.
  [ "$E2E_FAILURES" -ne "$failures" ] || expect_row "search: its last row" ctrl+End 2 "$LOAD_SECONDS"
  screenshot large_searched
else
  fail "search: the load had ended, or the list did not answer, before the search (last row '$GOT')"
fi
leave "$dir" search

# --- Esc during the load --------------------------------------------------------
run_program "$dir"
expect "escape: the load has listed rows" "escape: no row listed" \
  wait_until 60 first_row_listed
if load_reading; then
  pass "escape: pressed while the load was still reading"
else
  fail "escape: the load had ended, or the list did not answer, before Esc (last row '$GOT')"
fi
leave "$dir" escape

e2e_summary
