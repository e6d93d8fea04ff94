#!/usr/bin/env bash
# A copy of the program in a folder without db1.mdb: it tells the user it could
# not open the code table, and once the box is dismissed leaves with status 0.
#
# usage: missing_db_e2e.sh PROGRAM ARTIFACT_DIR
set -uo pipefail
program=$1
artifacts=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"

mkdir -p "$artifacts"
rm -f "$artifacts"/missing_db_*
bin="$E2E_TMP/bin"
mkdir -p "$bin"
copy_program "$program" "$bin" || die "cannot copy $program"
[ ! -e "$bin/db1.mdb" ] || die "db1.mdb beside the copy"

start_x_session
start_program "$E2E_TMP/zelvaro" "$bin/zelvaro"
pid=$PROGRAM_PID
find_window "$pid" '信息：' 60 || die "no visible box titled 信息： (stderr: $(cat "$E2E_TMP/zelvaro.err"))"
box=$FOUND_WINDOW
pass "box titled 信息： shown"
# Whoever started it from a terminal has already been told why.
expect "stderr names the file before the box" "stderr: $(cat "$E2E_TMP/zelvaro.err")" \
  grep -qF "zelvaro: cannot open $bin/db1.mdb: " "$E2E_TMP/zelvaro.err"
# The message itself is only in pixels: no X property or key of the box yields it.
import -window "$box" "$artifacts/missing_db_box.png" 2>/dev/null || note "screenshot failed"

xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return
if wait_for_exit "$pid" 20; then
  expect "Return dismisses the box; exit status 0" "exit status $EXIT_STATUS after the box" \
    [ "$EXIT_STATUS" -eq 0 ]
else
  fail "still running 20 s after Return on the box"
fi
if report=$(sanitizer_report "$E2E_TMP/zelvaro.err"); then
  fail "sanitizer report: $report"
fi
cp "$E2E_TMP/zelvaro.err" "$artifacts/missing_db_stderr.txt"

e2e_summary
