#!/usr/bin/env bash
# The Windows program's two boxes under Wine. Without db1.mdb beside it, it
# says "打开数据库失败！" and leaves with status 0 once the box is dismissed.
# With a code table whose bm holds numbers, the start-up load stops with the
# runtime error box, shown by the worker that hit it, and the process ends
# with exit code -1, which Linux sees as status 255.
#
# usage: boxes_e2e.sh LAUNCHER MDBWRITE ARTIFACT_DIR
# LAUNCHER starts the zelvaro.exe beside it (the build's zelvaro-wine).
set -uo pipefail
launcher=$1
mdbwrite=$2
artifacts=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$here/../e2e/x_session.sh"

mkdir -p "$artifacts"
rm -f "$artifacts"/box_*

# program_in NAME: a folder NAME with the program, its driver host and its
# launcher (as zelvaro), and no db1.mdb.
program_in() {
  local dir="$E2E_TMP/$1"
  copy_program "$launcher" "$dir" || die "cannot copy the program into $dir"
  echo "$dir"
}

# box_then_exit NAME FOLDER TITLE STATUS: the program in FOLDER shows a box
# titled TITLE; Return dismisses it, and the process ends with STATUS.
box_then_exit() {
  local name=$1 dir=$2 title=$3 want=$4
  start_program "$E2E_TMP/$name" "$dir/zelvaro"
  local pid=$PROGRAM_PID
  if ! find_window "$pid" "$title" 60; then
    fail "$name: no box titled $title (stderr: $(head -c 2000 "$E2E_TMP/$name.err"))"
    stop_program "$pid"
    return
  fi
  pass "$name: box titled $title shown"
  # The message is only in pixels.
  import -window "$FOUND_WINDOW" "$artifacts/box_$name.png" 2>/dev/null || note "screenshot failed"
  xdotool windowactivate --sync "$FOUND_WINDOW" >/dev/null 2>&1
  xdotool key --clearmodifiers Return
  if wait_for_exit "$pid" 30; then
    expect "$name: Return dismisses the box; exit status $want" \
      "$name: exit status $EXIT_STATUS after the box, want $want" [ "$EXIT_STATUS" -eq "$want" ]
  else
    fail "$name: still running 30 s after Return on the box"
    stop_program "$pid"
  fi
}

start_x_session

box_then_exit missing_db "$(program_in missing_db)" '信息：' 0

numeric=$(program_in numeric_bm)
printf 'bm,fm,name1,jx\n1,,伤寒,SH\n2,,霍乱,HL\n' >"$E2E_TMP/numeric.csv"
"$mdbwrite" --table babm --type bm=long --type fm='text(10)' --type name1='text(100)' \
  --type jx='text(50)' "$E2E_TMP/numeric.csv" "$numeric/db1.mdb" >/dev/null ||
  die "mdbwrite could not write the table with a numeric bm"
box_then_exit runtime_error "$numeric" '错误' 255

e2e_summary
