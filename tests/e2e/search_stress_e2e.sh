#!/usr/bin/env bash
# Many searches in a row, in turn with Enter and with the button, each
# checked against its own first row: a search never leaves the list showing
# the rows of the one before it. The test host logs the statements it gets, so
# a search that goes wrong shows whether it reached the driver at all.
#
# usage: search_stress_e2e.sh PROGRAM MDBWRITE ARTIFACT_DIR SEARCHES TEST_HOST
set -uo pipefail
program=$1
mdbwrite=$2
artifacts=$3
searches=$4
test_host=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

readonly TOKENS=40

mkdir -p "$artifacts"
# Each search text finds first the row whose code says which: q07 and 项7 find
# K07 first (项7 also finds 项17 to 项37, later in the table).
csv="$E2E_TMP/codes.csv"
{
  echo "bm,fm,name1,jx"
  for ((i = 0; i < TOKENS; i++)); do printf 'K%02d,,项%d,Q%02d\n' "$i" "$i" "$i"; done
  for ((i = 0; i < 30; i++)); do echo "Z$i,,全部,ALL"; done
} >"$csv"
dir="$E2E_TMP/program"
copy_program "$program" "$dir" || die "cannot copy $program"
cp "$test_host" "$dir/zelvaro-driver-host" || die "cannot copy $test_host"
"$mdbwrite" --overwrite --table babm --type bm='text(20)' --type fm='text(10)' \
  --type name1='text(100)' --type jx='text(50)' "$csv" "$dir/db1.mdb" >/dev/null ||
  die "mdbwrite could not write the table"


requests="$dir/requests.log"
: >"$requests"

start_x_session
ZELVARO_DRIVER_HOST_REQUEST_LOG="$requests" "$dir/zelvaro" >"$dir/out.txt" 2>"$dir/err.txt" &
pid=$!
E2E_PIDS+=("$pid")
find_window "$pid" Zelvaro 60 || die "no window (stderr: $(cat "$dir/err.txt"))"
window=$FOUND_WINDOW
expect "loaded" "no rows after the start" wait_until 60 first_row_copies K00

wrong=0
for ((n = 1; n <= searches; n++)); do
  # Consecutive searches always differ: a stale list cannot pass for the new one.
  # Every other one is in Chinese, pasted (see type_search).
  number=$(((n * 7) % TOKENS))
  token=$(printf '%02d' "$number")
  if ((n % 4 < 2)); then
    typed="q$token"
    type_search "$typed"
  else
    typed="项$number"
    type_search "$typed" paste
  fi
  logged=$(stat -c %s "$requests")
  if ((n % 2 == 1)); then how=Enter; keys Return; else how=button; click "${QUERY_BUTTON_XY[@]}" 1; fi
  if ! wait_until 20 first_row_copies "K$token"; then
    wrong=$((wrong + 1))
    fail "search $n ($how, $typed): first row '$(copy_at "$CODE_X" "$FIRST_ROW_Y" 1)', want K$token"
    screenshot "stress_$n"
    note "search $n: the host got $(statements_since "$requests" "$logged" "$typed") statement(s) for '$typed'"
    # Whether the window takes the same trigger now tells a trigger that never
    # reached it from one it dropped.
    if ((n % 2 == 1)); then keys Return; else click "${QUERY_BUTTON_XY[@]}" 1; fi
    if wait_until 20 first_row_copies "K$token"; then
      note "search $n: the same $how again lists K$token first"
    else
      note "search $n: the same $how again still does not list K$token first"
    fi
  fi
done
expect "$searches searches, each listed its own rows" "$wrong of $searches searches did not" \
  test "$wrong" -eq 0

close_with_escape "$pid" "$dir/err.txt"
e2e_summary
