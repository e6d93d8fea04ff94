#!/usr/bin/env bash
# Closes the real program with Esc while its worker is still loading a large
# code table, many times over, at different points of the load. Every run must
# end with status 0 and without a sanitizer report.
#
# usage: close_during_load.sh PROGRAM MDBWRITE ROWS RUNS
set -uo pipefail
program=$1
mdbwrite=$2
rows=$3
runs=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"

# The program opens db1.mdb in its own directory (resolved through
# /proc/self/exe, so a symbolic link would not do): copy it next to the table.
dir="$E2E_TMP/program"
mkdir -p "$dir"
copy_program "$program" "$dir" || die "cannot copy $program"
started=$SECONDS
"$mdbwrite" --overwrite --generate-babm "$rows" "$dir/db1.mdb" >/dev/null ||
  die "mdbwrite could not generate $rows rows"
note "generated $rows rows in $((SECONDS - started)) s"

start_x_session

# Total CPU time of a process in clock ticks; empty once it is gone.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# True once the process used no CPU for a whole 0.5 s (its load has finished)
# or has ended.
idle_or_gone() {
  local before after
  before=$(cpu_ticks "$1") || return 0
  sleep 0.5
  after=$(cpu_ticks "$1") || return 0
  [ "$before" = "$after" ] || process_gone "$1"
}

# Keys reach the program once its window has the keyboard focus: under Wine
# not when the window manager offers it, but when Wine has made the window
# active and takes the focus itself.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# close_run LABEL DELAY: starts the program, waits for its window to take the
# keyboard focus, presses Esc DELAY seconds later (or, for "idle", once the
# load is over) and checks the end.
close_run() {
  local label=$1 delay=$2 log="$E2E_TMP/run"
  start_program "$log" "$dir/zelvaro"
  local pid=$PROGRAM_PID
  if ! find_window "$pid" Zelvaro 120; then
    fail "$label: no window (stderr: $(head -c 2000 "$log.err"))"
    stop_program "$pid"
    return
  fi
  if ! wait_until 60 has_focus "$FOUND_WINDOW"; then
    fail "$label: the window never took the keyboard focus"
    stop_program "$pid"
    return
  fi
  local shown=$EPOCHREALTIME
  if [ "$delay" = idle ]; then
    if wait_until 600 idle_or_gone "$pid" && ! process_gone "$pid"; then
      LOAD_SECONDS=$(awk -v a="$shown" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.2f", b - a - 0.5}')
    fi
  else
    sleep "$delay"
  fi
  xdotool windowactivate --sync "$FOUND_WINDOW" >/dev/null 2>&1
  xdotool key --clearmodifiers Escape
  if ! wait_for_exit "$pid" 120; then
    fail "$label: still running 120 s after Esc"
    stop_program "$pid"
    return
  fi
  if sanitizer_report "$log.err" >/dev/null; then
    fail "$label: sanitizer report: $(head -c 4000 "$log.err")"
  elif [ "$EXIT_STATUS" -ne 0 ]; then
    fail "$label: exit status $EXIT_STATUS (stderr: $(head -c 2000 "$log.err"))"
  else
    pass "$label: exit status 0"
  fi
}

# A full load first, to learn how long it takes in this build on this machine.
LOAD_SECONDS=""
close_run "closed after the whole load" idle
[ -n "$LOAD_SECONDS" ] || die "the load of $rows rows never finished"
note "the load of $rows rows takes about $LOAD_SECONDS s after the window shows"
awk -v s="$LOAD_SECONDS" 'BEGIN {exit !(s >= 0.5)}' ||
  die "a load of $LOAD_SECONDS s is too short to close the window during it; use more rows"

# Esc at evenly spread points of the first 60 % of the load.
for ((i = 0; i < runs; i++)); do
  delay=$(awk -v s="$LOAD_SECONDS" -v i="$i" -v n="$runs" 'BEGIN {printf "%.3f", 0.6 * s * i / n}')
  close_run "run $((i + 1))/$runs, Esc $delay s after the window took the focus" "$delay"
done

e2e_summary
