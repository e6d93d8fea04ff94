#!/usr/bin/env bash
# Drives the real program in a real X session as a user would: mouse, keyboard,
# clipboard and window manager. Expected rows come from the CSV the sample
# db1.mdb beside the program is built from.
#
# usage: window_e2e.sh PROGRAM BABM_CSV ARTIFACT_DIR [CLIENT_SIZE]
# CLIENT_SIZE (default 402x272) is the window's inside as the X server sees it.
# A window shown at another dpi than 96 is driven at its scale (E2E_DPI).
set -uo pipefail
program=$1
csv=$2
artifacts=$3
client_size=${4:-402x272}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

# Typed in lower case, as clerks type initials; the table holds them in upper case.
readonly ENTER_FRAGMENT='sh'        # initials of 伤寒 among others
readonly BUTTON_FRAGMENT='hiv'      # part of Latin text in names
readonly CJK_FRAGMENT='伤寒'        # typed on keys mapped to its characters

mkdir -p "$artifacts"
rm -f "$artifacts"/window_*.png
[ -f "$(dirname "$program")/db1.mdb" ] || die "no db1.mdb beside $program"

# --- Expected rows -----------------------------------------------------------
read_rows "$csv"
[ "${#codes[@]}" -gt 20 ] || die "too few CSV rows in $csv"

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

# The keep-on-top state and the geometry the window manager reports.
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left|Width:|Height:/ {printf "%s ", $NF}'; }

# --- The run -----------------------------------------------------------------
start_x_session
map_keys "$CJK_FRAGMENT"
start_program "$E2E_TMP/zelvaro" "$program"
pid=$PROGRAM_PID
find_window "$pid" Zelvaro 60 || die "no visible window titled Zelvaro (stderr: $(cat "$E2E_TMP/zelvaro.err"))"
window=$FOUND_WINDOW
pass "window titled Zelvaro shown"

size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
expect "client size $client_size" "client size $size, want $client_size" [ "$size" = "$client_size" ]

# Loaded once the last row of the list is the last CSV row.
expect_row "last row after load" ctrl+End "$last" 60
expect_row "first row after load" ctrl+Home 0 10
screenshot after_load
red=$(red_pixels "$artifacts/window_after_load.png" "${KEEP_ON_TOP_PLACE[@]}")
expect "勾选置顶 is drawn red ($red red pixels)" "勾选置顶 is not drawn red: $red red pixels" \
  [ "$red" -ge 20 ]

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

close_with_escape "$pid" "$E2E_TMP/zelvaro.err"
cp "$E2E_TMP/zelvaro.err" "$artifacts/window_stderr.txt"

e2e_summary
