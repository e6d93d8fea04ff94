#!/usr/bin/env bash
# Times the window from the outside, the same way for the Linux program and for
# the Windows program under Wine, in a private X session:
#   start-up  from exec until the window titled Zelvaro is visible;
#   load      from exec until the list's last row holds the table's last code,
#             seen by selecting the last row (Ctrl+End) and copying its code
#             with a click where the last row shows once the list is scrolled
#             to its end (found by the first run). A probe takes a while
#             itself, so the load ended between the figure less one probe and
#             the figure; the probe's time is printed too.
# With --yardstick, each timed run of the program is followed by one of the
# window yardstick (our window's shell with no database), timed the same way
# until its window is visible, and the start-up is printed as a ratio too.
# Builds nothing. For the Linux program, with the build's driver registration:
#   ODBCSYSINI=$PWD/build/release/tests/odbc bench/window_timing.sh \
#     --yardstick build/release/bench/window_yardstick build/release/ui/zelvaro \
#     build/release/tools/mdbwrite/mdbwrite
# For the Windows program, through the tests' Wine setup and launchers:
#   bash tests/windows/wine_e2e.sh build/windows-x64 bench/window_timing.sh \
#     --yardstick build/windows-x64/bench/window_yardstick-wine \
#     build/windows-x64/zelvaro-wine build/host/tools/mdbwrite/mdbwrite
#
# usage: window_timing.sh [--yardstick YARDSTICK] PROGRAM MDBWRITE [ROWS] [RUNS]
#        (defaults 40000 rows, 5 runs)
set -uo pipefail
yardstick=""
if [ "${1:-}" = --yardstick ]; then
  yardstick=$2
  shift 2
fi
program=$1
mdbwrite=$2
rows=${3:-40000}
runs=${4:-5}
artifacts=$(mktemp -d "${TMPDIR:-/tmp}/window-timing.XXXXXX")  # for window_driver.sh
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tests/e2e/x_session.sh
source "$here/../tests/e2e/x_session.sh"
# shellcheck source=../tests/e2e/window_driver.sh
source "$here/../tests/e2e/window_driver.sh"

dir="$E2E_TMP/program"
copy_program "$program" "$dir" || die "cannot copy $program"
"$mdbwrite" --overwrite --generate-babm "$rows" "$dir/db1.mdb" >/dev/null || die "mdbwrite failed"
if [ -n "$yardstick" ]; then
  copy_program "$yardstick" "$E2E_TMP/yardstick" || die "cannot copy $yardstick"
fi
# The generated codes have no fm, so the last bm is the last displayed code.
last_code=$(mdb-export "$dir/db1.mdb" babm | tail -1 | cut -d, -f1 | tr -d '"')
start_x_session

elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.3f", b - a}'; }
visible() { xdotool search --onlyvisible --pid "$1" --name '^Zelvaro$' >/dev/null 2>&1; }

# start_until_visible PROGRAM: starts PROGRAM and waits until its window is
# visible; sets PID and STARTED (when it was started).
start_until_visible() {
  STARTED=$EPOCHREALTIME
  start_program "$E2E_TMP/run" "$1"
  PID=$PROGRAM_PID
  until visible "$PID"; do
    process_gone "$PID" && die "$1 ended before its window showed"
    sleep 0.01
  done
}

# last_row_is CODE: the list's last row, selected, copies CODE; sets GOT.
# Each probe clicks 30 pixels from the last one, so that two quick probes
# are never taken for a double click.
probe_x=$CODE_X
last_row_is() {
  keys ctrl+End
  probe_x=$((CODE_X + 30 - (probe_x - CODE_X)))
  GOT=$(copy_at "$probe_x" "$last_row_y" 1)
  [ "$GOT" = "$1" ]
}

starts=() loads=() probes=() yardstick_starts=()
last_row_y=""
for ((run = 1; run <= runs; run++)); do
  start_until_visible "$dir/zelvaro"
  started=$STARTED pid=$PID
  starts+=("$(elapsed "$started")")
  find_window "$pid" Zelvaro 10 || die "no window"
  window=$FOUND_WINDOW
  if [ -z "$last_row_y" ]; then
    # The first run finds where the last row shows; it is not timed for the load.
    wait_until 120 row_code_is ctrl+End "$last_code" || die "the last row never showed $last_code"
    last_row_y=$ROW_Y
    keys Escape
    wait_for_exit "$pid" 30 || stop_program "$pid"
    run=$((run - 1)) starts=()
    continue
  fi
  click "${LIST_FOCUS_XY[@]}" 1
  wait_until 120 last_row_is "$last_code" || die "the last row never showed $last_code"
  loads+=("$(elapsed "$started")")
  probe_started=$EPOCHREALTIME
  last_row_is "$last_code" || die "the last row copied '$GOT', not $last_code"
  probes+=("$(elapsed "$probe_started")")
  note "run $run: window visible after ${starts[-1]} s, last row in the list after ${loads[-1]} s (a probe: ${probes[-1]} s)"
  keys Escape
  wait_for_exit "$pid" 30 || stop_program "$pid"
  if [ -n "$yardstick" ]; then
    start_until_visible "$E2E_TMP/yardstick/zelvaro"
    yardstick_starts+=("$(elapsed "$STARTED")")
    note "run $run: the window yardstick visible after ${yardstick_starts[-1]} s"
    stop_program "$PID"
  fi
done
rm -rf "$artifacts"
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
note "median of $runs runs, $rows rows: start-up $(median "${starts[@]}") s, load $(median "${loads[@]}") s (a probe: $(median "${probes[@]}") s)"
if [ -n "$yardstick" ]; then
  ratios=()
  for ((i = 0; i < runs; i++)); do
    ratios+=("$(awk -v a="${starts[i]}" -v b="${yardstick_starts[i]}" 'BEGIN {printf "%.2f", a / b}')")
  done
  note "the window yardstick's start-up: median $(median "${yardstick_starts[@]}") s; ours over it, run by run: median $(median "${ratios[@]}"), lowest $(printf '%s\n' "${ratios[@]}" | sort -n | head -1), highest $(printf '%s\n' "${ratios[@]}" | sort -n | tail -1)"
fi
