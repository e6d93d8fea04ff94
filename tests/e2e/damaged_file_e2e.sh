#!/usr/bin/env bash
# Code tables the driver crashes on, under the real program: the driver dies on
# a search, the window stays and its caption says the list is not whole, the
# next search runs on a fresh driver, the file is unchanged, and once a sound
# table is put in its place a search lists it whole under the plain caption;
# the program leaves with status 0.
#
# usage: damaged_file_e2e.sh PROGRAM DAMAGED_DIR SOUND_TABLE ARTIFACT_DIR
# DAMAGED_DIR holds the tables and manifest.txt, a line for each: its file name
# and a search text the driver crashes on. SOUND_TABLE is the sample table.
set -uo pipefail
program=$1
damaged_dir=$2
sound_table=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

mkdir -p "$artifacts"
rm -f "$artifacts"/damaged_file_*
two_deaths() { [ "$(stderr_count "$1" 'the database driver ended by')" -ge 2 ]; }

# A manifest that is missing or lists nothing must not pass as "0 failed".
manifest="$damaged_dir/manifest.txt"
[ -f "$manifest" ] || die "no manifest $manifest"
mapfile -t entries < <(grep -v '^[[:space:]]*$' "$manifest")
[ "${#entries[@]}" -gt 0 ] || die "$manifest lists no table"
for entry in "${entries[@]}"; do
  read -r name crash_text <<<"$entry"
  if [ -z "$crash_text" ] || [ ! -f "$damaged_dir/$name" ]; then
    die "$manifest: '$entry' names no table there and a search"
  fi
done

start_x_session
map_keys "${entries[@]#* }"
for entry in "${entries[@]}"; do
  read -r name crash_text <<<"$entry"
  dir="$E2E_TMP/$name"
  prepare "$dir" "$damaged_dir/$name"
  before=$(sha256sum <"$dir/db1.mdb")
  run_program "$dir"
  # Loading every record does not crash the driver; typing waits for it.
  expect "$name: loaded" "$name: no rows after the start" wait_until 60 first_row_listed
  expect_caption "$name: the load" "$CAPTION_WHOLE"
  type_search "$crash_text"
  keys Return
  expect "$name: the driver dies on the search" "$name: no word of the driver's end" \
    wait_until 60 stderr_has "$dir" "the database driver ended by"
  expect "$name: the window stays" "$name: the window is gone" find_main_window "$pid" 5
  expect_caption "$name: the search the driver died in" "$CAPTION_DRIVER_FAILED"
  # The caption already says so: a second death shows the search happened, and
  # a click handled after it, that it has ended (a search started with Enter
  # ends on the window's thread), so the caption read then is that search's.
  keys Return
  expect "$name: the next search runs on a fresh driver" "$name: the next search did not run" \
    wait_until 60 two_deaths "$dir"
  expect "$name: the window has ended the next search" "$name: the window did not answer" \
    wait_until 10 first_row_clicked
  expect "$name: the next search, which the driver died in too: the caption says so" \
    "$name: the next search: the caption is \"$(window_title "$window")\"" \
    caption_is "$CAPTION_DRIVER_FAILED"
  expect "$name: the file is unchanged" "$name: the file changed" \
    [ "$(sha256sum <"$dir/db1.mdb")" = "$before" ]
  # Repaired in place: the next search's fresh driver reads it whole.
  cp "$sound_table" "$dir/db1.mdb"
  type_search "$crash_text"
  keys Return
  expect "$name: a search of the repaired table lists rows" "$name: no rows from the repaired table" \
    wait_until 60 first_row_listed
  expect_caption "$name: a whole search" "$CAPTION_WHOLE"
  leave "$dir" "$name"
done

e2e_summary
