#!/usr/bin/env bash
# The Windows program's two boxes under Wine. Without db1.mdb beside it, or
# without the ODBC driver manager in the system folder, it says
# "打开数据库失败！" and leaves with status 0 once the box is dismissed.
# With a code table whose bm holds numbers, the start-up load stops with the
# runtime error box, shown by the worker that hit it, and the process ends
# with exit code -1, which Linux sees as status 255. What each box says, its
# caption and its text line by line, is read from the box (BOX_TEXT).
#
# usage: boxes_e2e.sh LAUNCHER MDBWRITE ARTIFACT_DIR BOX_TEXT
# LAUNCHER starts the zelvaro.exe beside it (the build's zelvaro-wine);
# BOX_TEXT is tools/box_text.exe, run under the same Wine.
set -uo pipefail
launcher=$1
mdbwrite=$2
artifacts=$3
box_text=$4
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

# box_then_exit NAME FOLDER TITLE TEXT STATUS: the program in FOLDER shows a
# box titled TITLE that says TEXT; Return dismisses it, and the process ends
# with STATUS.
box_then_exit() {
  local name=$1 dir=$2 title=$3 text=$4 want=$5 said
  start_program "$E2E_TMP/$name" "$dir/zelvaro"
  local pid=$PROGRAM_PID
  if ! find_window "$pid" "$title" 60; then
    fail "$name: no box titled $title (stderr: $(head -c 2000 "$E2E_TMP/$name.err"))"
    stop_program "$pid"
    return
  fi
  pass "$name: box titled $title shown"
  import -window "$FOUND_WINDOW" "$artifacts/box_$name.png" 2>/dev/null || note "screenshot failed"
  said=$("$WINE" "$box_text" "$title" 2>&1)
  expect "$name: the box says $(shown "$text")" \
    "$name: the box says $(shown "${said#*$'\n'}") under the caption $(shown "${said%%$'\n'*}"), want $(shown "$text")" \
    [ "$said" = "$title"$'\n'"$text" ]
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

# The text on one line, its line ends shown as \r and \n.
shown() {
  local text=${1//$'\r'/\\r}
  printf "'%s'" "${text//$'\n'/\\n}"
}

start_x_session

box_then_exit missing_db "$(program_in missing_db)" '信息：' '打开数据库失败！' 0
expect "missing_db: stderr says why first" \
  "missing_db: no 'zelvaro: cannot open' line on stderr: $(head -c 2000 "$E2E_TMP/missing_db.err")" \
  grep -q '^zelvaro: cannot open .*db1\.mdb: ' "$E2E_TMP/missing_db.err"

# The driver host cannot load the driver manager (Wine is told it has none):
# it tells the program why at its start, which the program says first.
no_odbc=$(program_in no_driver_manager)
cp "$(dirname "$launcher")/db1.mdb" "$no_odbc/" || die "cannot copy db1.mdb"
E2E_DLLOVERRIDES="odbc32=" box_then_exit no_driver_manager "$no_odbc" '信息：' '打开数据库失败！' 0
expect "no_driver_manager: stderr says why first" \
  "no_driver_manager: no line naming odbc32.dll on stderr: $(head -c 2000 "$E2E_TMP/no_driver_manager.err")" \
  grep -q '^zelvaro: cannot open .*db1\.mdb: .*(odbc32\.dll) cannot be loaded from the system folder' \
  "$E2E_TMP/no_driver_manager.err"

numeric=$(program_in numeric_bm)
printf 'bm,fm,name1,jx\n1,,伤寒,SH\n2,,霍乱,HL\n' >"$E2E_TMP/numeric.csv"
"$mdbwrite" --table babm --type bm=long --type fm='text(10)' --type name1='text(100)' \
  --type jx='text(50)' "$E2E_TMP/numeric.csv" "$numeric/db1.mdb" >/dev/null ||
  die "mdbwrite could not write the table with a numeric bm"
# The first row's fm is empty, so its numeric bm stops the load-all routine
# (1) where bm is read (4).
box_then_exit runtime_error "$numeric" '错误' \
  $'运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n1, 4' 255

e2e_summary
