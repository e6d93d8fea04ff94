#!/usr/bin/env bash
# The window at 96 and 144 dpi, measured as Windows lays it out (window_probe):
# created at 96 dpi it is exactly as designed; created at 144 dpi its client
# area, every control's place and the list's columns are the design's × 1.5;
# and a window at 96 dpi that moves to a 144-dpi monitor (WM_DPICHANGED, sent
# by the probe as Windows would) takes the size and the controls of the one
# created there, font included (the list's header grows with it), and those
# of the one created at 96 dpi when it moves back.
#
# usage: dpi_e2e.sh BUILD_DIR LAUNCHER WINDOW_PROBE ARTIFACT_DIR
# Run by wine_e2e.sh with E2E_DPI=144: Wine's desktop starts at 144 dpi.
set -uo pipefail
build=$1
launcher=$2
probe=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$build"
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$here/../e2e/window_driver.sh"

mkdir -p "$artifacts"
rm -f "$artifacts"/dpi_*.png

# mul_div A DPI: A × DPI / 96, rounded half away from zero as MulDiv rounds.
mul_div() {
  local product=$(($1 * $2))
  if ((product >= 0)); then echo $(((product + 48) / 96)); else echo $(((product - 48) / 96)); fi
}

# design DPI: what the probe should see of the client area, the controls and
# the columns at DPI, from the design at 96 dpi (Wine's frame leaves a client
# area of 402 x 275 of the 408 x 301 window).
design() {
  local d=$1 id class x y w h
  echo "client $(mul_div 402 "$d") $(mul_div 275 "$d")"
  while read -r id class x y w h; do
    echo "control $id $class $(mul_div "$x" "$d") $(mul_div "$y" "$d") $(mul_div "$w" "$d") $(mul_div "$h" "$d")"
  done <<'PLACES'
1001 Button 328 23 80 24
1002 Static 200 40 26 26
1003 Button 249 16 72 32
1004 SysListView32 -2 64 404 208
1005 Edit 9 16 232 32
PLACES
  echo "columns $(mul_div 100 "$d") $(mul_div 280 "$d")"
}

# lines_of KEY... < GEOMETRY: the probe's lines with those keys.
lines_of() { grep -E "^($(IFS='|'; echo "$*")) "; }
value_of() { sed -n "s/^$1 //p"; }

# start: the program, its window found; sets pid and window.
start() {
  start_program "$E2E_TMP/zelvaro_$1" "$launcher"
  pid=$PROGRAM_PID
  find_window "$pid" Zelvaro 60 || die "$1: no window (stderr: $(cat "$E2E_TMP/zelvaro_$1.err"))"
  window=$FOUND_WINDOW
}

# measure NAME [DPI]: the probe's lines into the variable NAME, and into
# dpi_NAME.txt among the artifacts.
measure() {
  local file="$artifacts/dpi_$1.txt"
  "$WINE" "$probe" "${@:2}" 2>"$E2E_TMP/probe.err" | tr -d '\r' >"$file"
  [ "${PIPESTATUS[0]}" -eq 0 ] || die "the probe failed on $1: $(cat "$E2E_TMP/probe.err")"
  printf -v "$1" '%s' "$(<"$file")"
}

shot() { import -window "$window" "$artifacts/dpi_$1.png" 2>/dev/null || note "screenshot $1 failed"; }

# same WHAT EXPECTED ACTUAL: one check that two texts are equal.
same() {
  if [ "$2" = "$3" ]; then
    pass "$1"
  else
    fail "$1: got
$3
want
$2"
  fi
}

start_x_session

start created_144
measure created_144
shot created_144
same "created at 144 dpi: client, controls and columns are the design's x 1.5" \
  "$(design 144)" "$(lines_of client control columns <<<"$created_144")"
note "outer size at 144 dpi: $(value_of outer <<<"$created_144")"
close_with_escape "$pid" "$E2E_TMP/zelvaro_created_144.err" "created at 144 dpi"

wine_set_dpi 96 || die "Wine's dpi could not be set to 96"
start created_96
measure created_96
shot created_96
same "created at 96 dpi: outer size 408 x 301" "408 301" "$(value_of outer <<<"$created_96")"
same "created at 96 dpi: client, controls and columns as designed" \
  "$(design 96)" "$(lines_of client control columns <<<"$created_96")"

measure moved_to_144 144
shot moved_to_144
same "moved to 144 dpi: the size it asks for is the one it has when created there" \
  "$(value_of outer <<<"$created_144")" "$(value_of scaled <<<"$moved_to_144")"
same "moved to 144 dpi: where the suggested rectangle puts it" \
  "$(value_of origin <<<"$created_96")" "$(value_of origin <<<"$moved_to_144")"
same "moved to 144 dpi: the size it asked for" \
  "$(value_of scaled <<<"$moved_to_144")" "$(value_of outer <<<"$moved_to_144")"
same "moved to 144 dpi: the controls and columns of the window created there, header (font) included" \
  "$(lines_of control columns header <<<"$created_144")" \
  "$(lines_of control columns header <<<"$moved_to_144")"
# Wine keeps a window's frame at the dpi it was created at (it never moves
# one to another monitor), so the client area is what the 96-dpi frame
# leaves of the new size; on Windows the frame grows too, and the client
# area is the one created at 144 dpi.
read -r outer_w outer_h <<<"$(value_of outer <<<"$created_96")"
read -r client_w client_h <<<"$(value_of client <<<"$created_96")"
read -r scaled_w scaled_h <<<"$(value_of scaled <<<"$moved_to_144")"
same "moved to 144 dpi: the client area, within the frame Wine keeps" \
  "$((scaled_w - (outer_w - client_w))) $((scaled_h - (outer_h - client_h)))" \
  "$(value_of client <<<"$moved_to_144")"

measure moved_back_96 96
same "moved back to 96 dpi: asks for 408 x 301" "408 301" "$(value_of scaled <<<"$moved_back_96")"
same "moved back to 96 dpi: the window created there, header (font) included" \
  "$(lines_of outer client control columns header <<<"$created_96")" \
  "$(lines_of outer client control columns header <<<"$moved_back_96")"
close_with_escape "$pid" "$E2E_TMP/zelvaro_created_96.err" "moved back to 96 dpi"

e2e_summary
