# shellcheck shell=bash disable=SC2034  # EXIT_STATUS, FOUND_WINDOW and PROGRAM_PID are for the callers
# Sourced by the end-to-end scripts: a private X server with a window manager,
# bounded waits, and clean-up of everything started here on any exit.

# A whole number that stretches every bounded wait, for a machine that runs
# the program many times slower than a native one (an emulated machine).
E2E_TIME_SCALE=${E2E_TIME_SCALE:-1}
E2E_FAILURES=0
E2E_PASSES=0
E2E_PIDS=()       # started here, ended on exit in reverse order
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-e2e.XXXXXX")
# Input given again, a line each: in a file, as helpers run in subshells too.
E2E_RETRY_LOG="$E2E_TMP/input_retries"
: >"$E2E_RETRY_LOG"
# The script's own output, which a helper inside $(...) still reaches.
exec {E2E_OUT}>&1

e2e_cleanup() {
  local i
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    reap "${E2E_PIDS[i]}"
  done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

note() { printf '%s\n' "$*"; }
pass() { E2E_PASSES=$((E2E_PASSES + 1)); printf 'PASS %s\n' "$*"; }
fail() { E2E_FAILURES=$((E2E_FAILURES + 1)); printf 'FAIL %s\n' "$*"; }
# expect PASS_TEXT FAIL_TEXT COMMAND...: one check, passed when COMMAND succeeds.
expect() {
  local passed=$1 failed=$2
  shift 2
  if "$@"; then pass "$passed"; else fail "$failed"; fi
}
# For a failure that leaves nothing sensible to check afterwards.
die() { fail "$*"; e2e_summary; exit 1; }
# input_retry CAUSE: input is about to be given again because the last had no
# effect. Logged with its cause and counted in the summary line, so a window
# that loses input now and then shows in every run's output.
input_retry() {
  printf '%s\n' "$*" >>"$E2E_RETRY_LOG"
  printf 'RETRY %s\n' "$*" >&"$E2E_OUT"
}

e2e_summary() {
  local retries
  # A run that checked nothing has shown nothing.
  [ $((E2E_PASSES + E2E_FAILURES)) -gt 0 ] || fail "no check ran"
  retries=$(wc -l <"$E2E_RETRY_LOG")
  printf '%d passed, %d failed, %d input retries\n' "$E2E_PASSES" "$E2E_FAILURES" "$retries"
  [ "$E2E_FAILURES" -eq 0 ]
}

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms; false when time runs
# out (SECONDS stretched by E2E_TIME_SCALE).
wait_until() {
  local deadline=$((SECONDS + $1 * E2E_TIME_SCALE))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts Xvfb on a display number it picks itself, then openbox on it; exports DISPLAY.
start_x_session() {
  local display_file="$E2E_TMP/display"
  : >"$display_file"
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$display_file" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_until 20 test -s "$display_file" || die "Xvfb did not report a display (log: $(cat "$E2E_TMP/xvfb.log"))"
  DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  export DISPLAY
  # Once in many runs in the emulated machine openbox never took the screen;
  # a second one is scaffolding, not the program under test, so it may try.
  start_window_manager || start_window_manager || die "openbox did not take $DISPLAY twice"
  note "X session on $DISPLAY"
  [ "$E2E_TIME_SCALE" -eq 1 ] || note "every wait below is stretched $E2E_TIME_SCALE times (E2E_TIME_SCALE)"
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_window_manager: openbox on DISPLAY; false, with a note of why, when it
# has not taken the screen in time (it is ended then).
start_window_manager() {
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  local wm=$!
  E2E_PIDS+=("$wm")
  wait_until 20 window_manager_settled "$wm"
  window_manager_running && return 0
  note "openbox did not take $DISPLAY ($(process_gone "$wm" && echo ended || echo still running); log: $(cat "$E2E_TMP/openbox.log"))"
  # KILL: a hung openbox handles TERM only in the loop it is stuck outside of.
  stop_program "$wm" KILL
  return 1
}

# window_manager_settled PID: openbox has taken the screen, or has ended.
window_manager_settled() {
  window_manager_running || process_gone "$1"
}

# copy_program PROGRAM DIR: the program, as DIR/zelvaro, and what it runs from
# beside it, into DIR: the driver host, and for the launcher of the Windows
# program the .exe files.
copy_program() {
  local source_dir file
  source_dir=$(dirname "$1")
  mkdir -p "$2"
  cp "$1" "$2/zelvaro" || return 1
  for file in "$source_dir/zelvaro-driver-host" "$source_dir"/*.exe; do
    [ ! -e "$file" ] || cp "$file" "$2/" || return 1
  done
}

# start_program LOGBASE PROGRAM [ARGS...]: runs PROGRAM in the background,
# stdout and stderr to LOGBASE.out/.err; sets PROGRAM_PID.
start_program() {
  "${@:2}" >"$1.out" 2>"$1.err" &
  PROGRAM_PID=$!
  E2E_PIDS+=("$PROGRAM_PID")
}

# wait_for_exit PID SECONDS: sets EXIT_STATUS; false when PID is still running then.
wait_for_exit() {
  if ! wait_until "$2" process_gone "$1"; then
    return 1
  fi
  wait "$1" 2>/dev/null
  EXIT_STATUS=$?
  forget_pid "$1"
  return 0
}

# stop_program PID [SIGNAL]: ends a program that did not end by itself.
stop_program() {
  kill -"${2:-TERM}" "$1" 2>/dev/null
  reap "$1"
  forget_pid "$1"
}

# reap PID: waits for PID, signalled already, to end; KILL after 10 s. One the
# system cannot end even so (stuck in a read) is left, with a note, not waited for.
reap() {
  if ! wait_until 10 process_gone "$1"; then
    note "process $1 still running 10 s after it was told to end; killing it"
    kill -KILL "$1" 2>/dev/null
    if ! wait_until 10 process_gone "$1"; then
      note "process $1 still running 10 s after KILL; left behind"
      return
    fi
  fi
  wait "$1" 2>/dev/null
}

# Drops a reaped process from clean-up, so its number, if reused, is left alone.
forget_pid() {
  local kept=() p
  for p in "${E2E_PIDS[@]}"; do
    [ "$p" = "$1" ] || kept+=("$p")
  done
  E2E_PIDS=("${kept[@]}")
}

process_gone() {
  # A zombie counts as gone: it only waits for its status to be read.
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
  [ "$state" = Z ]
}

# The main window's captions: the list is whole, the driver failed part-way,
# the driver rejected the statement.
readonly CAPTION_WHOLE="Zelvaro"
readonly CAPTION_DRIVER_FAILED="Zelvaro — 列表不完整：数据库驱动出错"
readonly CAPTION_REJECTED="Zelvaro — 查询失败：数据库拒绝了查询语句"

# find_window PID TITLE SECONDS: sets FOUND_WINDOW to the visible window of PID
# whose title is exactly TITLE (xdotool's own match ignores case and is a regex).
find_window() {
  FOUND_WINDOW=""
  wait_until "$3" find_window_once "$1" "$2"
}

# find_main_window PID SECONDS: the same for the program's main window, under
# whichever of its captions it shows by then.
find_main_window() {
  FOUND_WINDOW=""
  wait_until "$2" find_window_once "$1" "$CAPTION_WHOLE" "$CAPTION_DRIVER_FAILED" "$CAPTION_REJECTED"
}

# window_title WINDOW: its title as the window manager sees it.
window_title() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# find_window_once PID TITLE...: a visible window of PID titled exactly one of the TITLEs.
find_window_once() {
  local pid=$1 w name title
  shift
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    name=$(window_title "$w")
    for title in "$@"; do
      if [ "$name" = "$title" ]; then
        FOUND_WINDOW=$w
        return 0
      fi
    done
  done
  return 1
}

# sanitizer_report LOG [PID]: sanitizer and UBSan reports in a log; with PID,
# only those of that process (a driver host that crashes on purpose reports too).
sanitizer_report() {
  local who="[0-9]+"
  [ $# -lt 2 ] || who=$2
  grep -E "==${who}==ERROR: (AddressSanitizer|LeakSanitizer)|WARNING: ThreadSanitizer|ThreadSanitizer:|runtime error:" "$1"
}
