#!/usr/bin/env bash
# The program in a folder of any name. The Access driver takes the database
# file's name in ANSI text, code page 936 here: a folder named inside it is
# passed as it is, one named outside it (another script, an emoji) by its
# short name, which Wine makes up as Windows does. The Linux driver behind
# Wine finds a folder by the very bytes the driver is given, so each folder
# is known to it by the name Windows would resolve: its name in code page 936
# where it has one, else its short name. The program lists the code table
# from each, as from any other folder.
#
# usage: any_folder_e2e.sh BUILD_DIR LAUNCHER BABM_CSV ARTIFACT_DIR FOLDER_NAME...
set -uo pipefail
if [ $# -lt 5 ]; then
  echo "FAIL no folder to try: usage: any_folder_e2e.sh BUILD_DIR LAUNCHER BABM_CSV ARTIFACT_DIR FOLDER_NAME..."
  exit 2
fi
build=$1
program=$2
csv=$3
artifacts=$4
shift 4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$build"
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$here/../e2e/window_driver.sh"

mkdir -p "$artifacts"
read_rows "$csv"

# known_to_driver DIR: DIR mapped for the driver under the name Windows
# resolves the ANSI name the program should pass.
known_to_driver() {
  local windows gbk short
  windows="Z:${1//\//\\}"
  if gbk=$(printf '%s' "$windows" | iconv -f UTF-8 -t GBK 2>/dev/null); then
    map_name_for_driver "$gbk" "$1"
  else
    short=$("$WINE" winepath -s "$windows" 2>/dev/null | tr -d '\r\n')
    [ -n "$short" ] && [ "$short" != "$windows" ] || return 1
    map_name_for_driver "$short" "$1"
  fi
}

start_x_session
for name in "$@"; do
  dir="$E2E_TMP/$name"
  prepare "$dir" "$(dirname "$program")/db1.mdb"
  known_to_driver "$dir" || die "$name: Wine made up no short name for $dir"
  run_program "$dir"
  expect_row "in $name" ctrl+Home 0 60
  leave "$dir" "$name"
done

e2e_summary
