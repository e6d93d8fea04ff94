#!/usr/bin/env bash
# Types into the real window's search box many times over, by hand, to show
# that typed text arrives whole: Chinese on the keys map_keys gives it, ASCII,
# and both mixed. Each round replaces the box's text and reads it back
# (type_search); text that did not arrive whole is an input retry, and a
# failure after three tries. Not part of ./test: it takes minutes.
#
# usage: typing_soak.sh PROGRAM ROUNDS
# PROGRAM is the program with its db1.mdb beside it (under Wine: run through
# tests/windows/wine_e2e.sh BUILD_DIR, with the launcher as PROGRAM).
set -uo pipefail
program=$1
rounds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

# Seven characters outside ASCII at most: map_keys has no more keys.
readonly TEXTS=(伤寒 霍乱弧菌 sh 病 a01伤寒 霍乱HL 伤寒病)
artifacts="$E2E_TMP"  # the program's stderr, gone with the run

start_x_session
map_keys "${TEXTS[@]}"
dir="$E2E_TMP/program"
prepare "$dir" "$(dirname "$program")/db1.mdb"
run_program "$dir"
started=$SECONDS
for ((n = 0; n < rounds; n++)); do
  type_search "${TEXTS[n % ${#TEXTS[@]}]}"
done
note "$rounds texts typed in $((SECONDS - started)) s: $E2E_PASSES arrived whole, $(wc -l <"$E2E_RETRY_LOG") retried, $E2E_FAILURES failed"
leave "$dir" typing_soak
e2e_summary
