#!/usr/bin/env bash
# The driver host dies in the middle of a search, after it has sent the
# program more than one run of the search's records: the window keeps exactly
# those rows, read from the list itself (tools/list_rows.exe), and its caption
# says the list is not whole. The fault comes from the test builds' driver
# host, put beside the program in the shipped one's place.
#
# usage: partial_list_e2e.sh LAUNCHER TEST_HOST MDBWRITE LIST_ROWS ARTIFACT_DIR
# LAUNCHER starts the zelvaro.exe beside it; TEST_HOST is
# zelvaro-test-driver-host.exe, LIST_ROWS tools/list_rows.exe.
set -uo pipefail
program=$1
test_host=$2
mdbwrite=$3
list_rows=$4
artifacts=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$here/../e2e/window_driver.sh"

readonly TABLE_ROWS=3000
readonly FRAGMENT='sh'  # the initials of two rows in three
# The host sends a search's records in runs of 512, then 1024, then longer
# (codedb/host/server.cpp). One that dies as it reads the first record of the
# third run has sent the program the first two whole.
readonly SENT_BEFORE_THE_DEATH=$((512 + 1024))

mkdir -p "$artifacts"
rm -f "$artifacts"/window_partial_*
csv="$E2E_TMP/codes.csv"
{
  echo "bm,fm,name1,jx"
  for ((i = 0; i < TABLE_ROWS; i++)); do
    if ((i % 3 == 0)); then echo "H$i,,霍乱$i,HL$i"; else echo "S$i,,伤寒$i,SH$i"; fi
  done
} >"$csv"
read_rows "$csv"
mapfile -t found < <(matches "$FRAGMENT")
[ "${#found[@]}" -gt "$SENT_BEFORE_THE_DEATH" ] ||
  die "'$FRAGMENT' is in ${#found[@]} rows, not more than $SENT_BEFORE_THE_DEATH"
expected="$E2E_TMP/expected.txt"
for i in "${found[@]:0:SENT_BEFORE_THE_DEATH}"; do printf '%s\t%s\n' "${codes[i]}" "${names[i]}"; done \
  >"$expected"
"$mdbwrite" --overwrite --table babm --type bm='text(20)' --type fm='text(10)' \
  --type name1='text(100)' --type jx='text(50)' "$csv" "$E2E_TMP/codes.mdb" >/dev/null ||
  die "mdbwrite could not write the table"

dir="$E2E_TMP/partial"
prepare "$dir" "$E2E_TMP/codes.mdb" "$test_host"
start_x_session
# Counted from the load's statement on: every record of the load, then the
# search's up to the first of its third run.
run_program "$dir" ZELVARO_DRIVER_HOST_FAULT="2:kill:$((TABLE_ROWS + SENT_BEFORE_THE_DEATH + 1))" \
  ZELVARO_DRIVER_HOST_FAULT_MARK="$dir/died"
expect_row "the load" ctrl+End $((TABLE_ROWS - 1)) 60
expect_caption "the load" "$CAPTION_WHOLE"
type_search "$FRAGMENT"
keys Return
expect "the host dies in the search" "the host never died" wait_until 60 test -e "$dir/died"
expect_caption "the search the host died in" "$CAPTION_DRIVER_FAILED"
screenshot partial
listed="$E2E_TMP/listed.txt"
if bash "$here/wine_run.sh" "$(dirname "$program")" "$list_rows" >"$listed" 2>"$E2E_TMP/list_rows.err"; then
  expect "the list holds the $SENT_BEFORE_THE_DEATH rows sent before the death, in order" \
    "the list holds $(wc -l <"$listed") rows, want the $SENT_BEFORE_THE_DEATH sent before the death; first difference: $(diff "$expected" "$listed" | sed -n 2p)" \
    cmp -s "$expected" "$listed"
else
  fail "the list could not be read: $(cat "$E2E_TMP/list_rows.err")"
fi
leave "$dir" partial

e2e_summary
