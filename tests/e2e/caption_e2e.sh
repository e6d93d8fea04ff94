#!/usr/bin/env bash
# What the caption says of the list, under the real program: a table without
# babm is rejected by the driver, at the start and in a search, and the caption
# says so; on the sample table a search with no match is a whole answer and
# keeps the plain caption. (damaged_file_e2e.sh has the driver dying part-way.)
# The search on the table without babm leaves the window as the start left
# it, so the test builds' driver host logs its requests, which show the search
# reached the driver.
#
# usage: caption_e2e.sh PROGRAM MDBWRITE SAMPLE_CSV ARTIFACT_DIR TEST_HOST
set -uo pipefail
program=$1
mdbwrite=$2
sample_csv=$3
artifacts=$4
test_host=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

mkdir -p "$artifacts"
rm -f "$artifacts"/window_caption_*

start_x_session
"$mdbwrite" --overwrite --table other --type bm='text(20)' --type fm='text(10)' \
  --type name1='text(100)' --type jx='text(50)' "$sample_csv" "$E2E_TMP/other.mdb" >/dev/null ||
  die "mdbwrite could not write the table other"
"$mdbwrite" --overwrite --code-table "$sample_csv" "$E2E_TMP/sample.mdb" >/dev/null ||
  die "mdbwrite could not write the sample table"
read_rows "$sample_csv"

# --- No table babm: the start-up load and a search are rejected ----------------
dir="$E2E_TMP/no_babm"
prepare "$dir" "$E2E_TMP/other.mdb" "$test_host"
requests="$dir/requests.log"
: >"$requests"
run_program "$dir" ZELVARO_DRIVER_HOST_REQUEST_LOG="$requests"
expect_caption "no babm: the start-up load" "$CAPTION_REJECTED"
type_search "SH"
logged=$(stat -c %s "$requests")
keys Return
expect "no babm: the search reached the driver" "no babm: the driver never got the search" \
  wait_until 30 statement_arrived "$requests" "$logged" "SH"
# A search started with Enter ends on the window's thread before the click
# below is handled, and the list learns how it ended before that click too.
expect "no babm: the list stays empty" "no babm: a row is listed" first_row_copies ""
expect_caption "no babm: a search" "$CAPTION_REJECTED"
screenshot caption_rejected
leave "$dir" no_babm

# --- The sample: a search with no match is whole --------------------------------
dir="$E2E_TMP/no_match"
prepare "$dir" "$E2E_TMP/sample.mdb"
run_program "$dir"
expect_row "no match: loaded" ctrl+End $((${#codes[@]} - 1)) 60
expect_caption "no match: the start-up load" "$CAPTION_WHOLE"
type_search "ZZZZ"
keys Return
# A search started with Enter ends on the window's thread before the click
# below is handled, and the list learns how it ended before that click too.
expect "no match: the list is empty" "no match: a row is listed" first_row_copies ""
expect "no match: the caption stays \"$CAPTION_WHOLE\"" \
  "no match: the caption is \"$(window_title "$window")\"" caption_is "$CAPTION_WHOLE"
leave "$dir" no_match

e2e_summary
