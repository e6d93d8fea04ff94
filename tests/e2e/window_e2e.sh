#!/usr/bin/env bash
# Drives the real program in a real X session as a user would: mouse, keyboard,
# clipboard and window manager. Expected rows come from the CSV the sample
# db1.mdb beside the program is built from.
#
# usage: window_e2e.sh PROGRAM BABM_CSV ARTIFACT_DIR
set -uo pipefail
program=$1
csv=$2
artifacts=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"

# Geometry of the controls in client coordinates, as the window lays them out.
readonly SEARCH_BOX_XY=(120 32)
readonly QUERY_BUTTON_XY=(285 32)   # (249,16) 72x32
readonly KEEP_ON_TOP_XY=(338 35)    # the box of "勾选置顶" at (328,23) 80x24
readonly LIST_FOCUS_XY=(200 150)    # inside the list, row or not
readonly LIST_TOP=64
readonly CODE_X=50
readonly PROBE_X=95                 # right end of the code column, clear of most text
# Typed in lower case, as clerks type initials; the table holds them in upper case.
readonly ENTER_FRAGMENT='sh'        # initials of 伤寒 among others
readonly BUTTON_FRAGMENT='hiv'      # part of Latin text in names
readonly CJK_FRAGMENT='伤寒'        # typed through the input method path

mkdir -p "$artifacts"
rm -f "$artifacts"/window_*.png
[ -f "$(dirname "$program")/db1.mdb" ] || die "no db1.mdb beside $program"

# --- Expected rows -----------------------------------------------------------
codes=() names=() jxs=()
{
  IFS= read -r header
  [ "$header" = "bm,fm,name1,jx" ] || die "unexpected CSV header: $header"
  while IFS= read -r line; do
    case $line in *'"'*) die "quoted CSV field, which this reader does not handle: $line" ;; esac
    IFS=, read -r -a f <<<"$line,"
    [ "${#f[@]}" -eq 4 ] || die "CSV row without exactly 4 fields: $line"
    codes+=("${f[0]}${f[1]}") names+=("${f[2]}") jxs+=("${f[3]}")
  done
} <"$csv"
[ "${#codes[@]}" -gt 20 ] || die "too few CSV rows in $csv"

# Rows whose name1 or jx contains a fragment, ignoring case, in table order (as indexes).
matches() {
  local i lower=${1,,}
  for i in "${!codes[@]}"; do
    case "${names[i],,}|${jxs[i],,}" in *"$lower"*) echo "$i" ;; esac
  done
}
mapfile -t enter_rows < <(matches "$ENTER_FRAGMENT")
mapfile -t button_rows < <(matches "$BUTTON_FRAGMENT")
mapfile -t cjk_rows < <(matches "$CJK_FRAGMENT")
[ "${#enter_rows[@]}" -ge 2 ] || die "$ENTER_FRAGMENT matches fewer than 2 CSV rows"
[ "${#button_rows[@]}" -ge 2 ] || die "$BUTTON_FRAGMENT matches fewer than 2 CSV rows"
[ "${#cjk_rows[@]}" -ge 2 ] || die "$CJK_FRAGMENT matches fewer than 2 CSV rows"
[ "${codes[enter_rows[0]]}|${names[enter_rows[0]]}" = "A01.000|伤寒" ] ||
  die "'$ENTER_FRAGMENT' should find A01.000 伤寒 first in the sample"
last=$((${#codes[@]} - 1))
note "CSV: ${#codes[@]} rows; '$ENTER_FRAGMENT' ${#enter_rows[@]}, '$BUTTON_FRAGMENT' ${#button_rows[@]}"

# --- Window helpers ----------------------------------------------------------
window=""
click() { # X Y BUTTON, client coordinates
  # No --sync: it waits for a motion that never comes when the pointer is already there.
  xdotool mousemove --window "$window" "$1" "$2" click "$3"
}
keys() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  xdotool key --clearmodifiers "$@"
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# Owned by a short-lived xclip, which leaves as soon as the program copies.
readonly SENTINEL="zelvaro-e2e-sentinel"
set_sentinel() {
  printf '%s' "$SENTINEL" | xclip -i -selection clipboard >/dev/null 2>&1
  wait_until 5 clipboard_is "$SENTINEL"
}
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_changed() { [ "$(clipboard)" != "$SENTINEL" ]; }

# copy_at X Y BUTTON: clicks and prints what reached the clipboard (empty when nothing did).
copy_at() {
  set_sentinel || return 1
  click "$1" "$2" "$3"
  if wait_until 5 clipboard_changed; then clipboard; fi
}

screenshot() { import -window "$window" "$artifacts/window_$1.png" 2>/dev/null || note "screenshot $1 failed"; }

# The vertical centre of the highlighted row of the list, from a screenshot.
highlighted_row_y() {
  local shot="$E2E_TMP/probe.png"
  import -window "$window" "$shot" 2>/dev/null || return 1
  # One pixel column through the list; a row is highlighted where blue dominates.
  convert "$shot" -crop "1x$((272 - LIST_TOP))+$PROBE_X+$LIST_TOP" +repage -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk -v top="$LIST_TOP" '
      BEGIN { best = 0; run = 0 }
      $4 > $2 + 60 {
        if (run > 0 && $1 == prev + 1) run++; else { run = 1; start = $1 }
        prev = $1
        if (run > best) { best = run; centre = (start + prev) / 2 }
      }
      END { if (best >= 6) printf "%d\n", top + centre; else exit 1 }'
}

# select_row KEY: focuses the list, moves the selection with KEY (ctrl+Home,
# ctrl+End) and prints where the selected row is.
select_row() {
  click "${LIST_FOCUS_XY[@]}" 1
  keys "$1"
  local y
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    y=$(highlighted_row_y) && { echo "$y"; return 0; }
    sleep 0.1
  done
  return 1
}

# row_code_is KEY CODE: the row KEY selects copies CODE on a left click.
# Sets ROW_Y and GOT.
row_code_is() {
  GOT="" ROW_Y=""
  ROW_Y=$(select_row "$1") || return 1
  GOT=$(copy_at "$CODE_X" "$ROW_Y" 1)
  [ "$GOT" = "$2" ]
}

# expect_row WHAT KEY INDEX SECONDS: the selected row, once it holds CSV row
# INDEX, copies its code on a left click and its name on a right click.
expect_row() {
  local what=$1 key=$2 i=$3
  if wait_until "$4" row_code_is "$key" "${codes[i]}"; then
    pass "$what: left click copies ${codes[i]}"
  else
    fail "$what: left click copied '$GOT', want '${codes[i]}'"
    return
  fi
  local name
  name=$(copy_at "$CODE_X" "$ROW_Y" 3)
  if [ "$name" = "${names[i]}" ]; then
    pass "$what: right click copies ${names[i]}"
  else
    fail "$what: right click copied '$name', want '${names[i]}'"
  fi
}

# type_search TEXT: replaces the search box's text with TEXT and checks it arrived.
type_search() {
  click "${SEARCH_BOX_XY[@]}" 1
  keys ctrl+a
  xdotool type --delay 40 "$1"
  set_sentinel
  keys ctrl+a ctrl+c
  if wait_until 5 clipboard_is "$1"; then
    pass "search box holds '$1'"
  else
    fail "search box holds '$(clipboard)', want '$1'"
  fi
}

above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left|Width:|Height:/ {printf "%s ", $NF}'; }

# --- The run -----------------------------------------------------------------
start_x_session
start_program "$E2E_TMP/zelvaro" "$program"
pid=$PROGRAM_PID
find_window "$pid" Zelvaro 60 || die "no visible window titled Zelvaro (stderr: $(cat "$E2E_TMP/zelvaro.err"))"
window=$FOUND_WINDOW
pass "window titled Zelvaro shown"

size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
expect "client size 402x272" "client size $size, want 402x272" [ "$size" = 402x272 ]

# Loaded once the last row of the list is the last CSV row.
expect_row "last row after load" ctrl+End "$last" 60
expect_row "first row after load" ctrl+Home 0 10
screenshot after_load

type_search "$ENTER_FRAGMENT"
keys Return
expect_row "Enter search '$ENTER_FRAGMENT', first row" ctrl+Home "${enter_rows[0]}" 30
expect_row "Enter search '$ENTER_FRAGMENT', last row" ctrl+End "${enter_rows[-1]}" 10
screenshot after_enter_search

type_search "$BUTTON_FRAGMENT"
click "${QUERY_BUTTON_XY[@]}" 1
expect_row "button search '$BUTTON_FRAGMENT', first row" ctrl+Home "${button_rows[0]}" 30
expect_row "button search '$BUTTON_FRAGMENT', last row" ctrl+End "${button_rows[-1]}" 10
screenshot after_button_search

type_search "$CJK_FRAGMENT"
keys Return
expect_row "Enter search '$CJK_FRAGMENT', first row" ctrl+Home "${cjk_rows[0]}" 30
expect_row "Enter search '$CJK_FRAGMENT', last row" ctrl+End "${cjk_rows[-1]}" 10

before=$(geometry)
expect "not kept on top at first" "kept on top before the box was ticked" not_above
click "${KEEP_ON_TOP_XY[@]}" 1
expect "ticking 勾选置顶 sets _NET_WM_STATE_ABOVE" "no _NET_WM_STATE_ABOVE after ticking" \
  wait_until 10 above
expect "geometry unchanged when kept on top" "geometry $(geometry), was $before" \
  [ "$(geometry)" = "$before" ]
click "${KEEP_ON_TOP_XY[@]}" 1
expect "unticking clears _NET_WM_STATE_ABOVE" "still _NET_WM_STATE_ABOVE after unticking" \
  wait_until 10 not_above
expect "geometry unchanged after unticking" "geometry $(geometry), was $before" \
  [ "$(geometry)" = "$before" ]

keys Escape
if wait_for_exit "$pid" 20; then
  expect "Esc closes; exit status 0" "exit status $EXIT_STATUS after Esc" [ "$EXIT_STATUS" -eq 0 ]
else
  fail "still running 20 s after Esc"
fi
if report=$(sanitizer_report "$E2E_TMP/zelvaro.err"); then
  fail "sanitizer report: $report"
fi
cp "$E2E_TMP/zelvaro.err" "$artifacts/window_stderr.txt"

e2e_summary
