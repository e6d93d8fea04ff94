# shellcheck shell=bash disable=SC2034,SC2154  # codes, names, jxs for the callers; artifacts from them
# Sourced by the scripts that drive the program's window (after x_session.sh):
# the rows a CSV makes the list show, copies of $program started in folders of
# their own, and clicks, keys and clipboard reads on the window in $window.
# Screenshots and the copies' stderr go to $artifacts.

# Geometry of the controls in client coordinates, as the window lays them out
# at 96 dpi; a window shown at another dpi (E2E_DPI, 96 unless set) scales
# each of them by dpi / 96, rounded as the window rounds.
readonly E2E_DPI=${E2E_DPI:-96}
at_dpi() { echo $((($1 * E2E_DPI + 48) / 96)); }
readonly SEARCH_BOX_XY=("$(at_dpi 120)" "$(at_dpi 32)")
readonly LIST_FOCUS_XY=("$(at_dpi 200)" "$(at_dpi 150)")  # inside the list, row or not
readonly LIST_TOP=$(at_dpi 64)
readonly LIST_BOTTOM=$(at_dpi 272)
readonly CODE_X=$(at_dpi 50)
readonly PROBE_X=$(at_dpi 95)                  # right end of the code column, clear of most text
readonly FIRST_ROW_Y=$(at_dpi 94)              # below the header, in the first row
readonly QUERY_BUTTON_XY=("$(at_dpi 285)" "$(at_dpi 32)")  # (249,16) 72x32
readonly KEEP_ON_TOP_XY=("$(at_dpi 338)" "$(at_dpi 35)")   # the box of "勾选置顶" at (328,23) 80x24
# The box's place as x y w h, cut at the client area's right edge.
readonly KEEP_ON_TOP_PLACE=("$(at_dpi 328)" "$(at_dpi 23)" "$(at_dpi 74)" "$(at_dpi 24)")

# --- Expected rows -----------------------------------------------------------
# read_rows CSV: the displayed code (bm then fm), name1 and jx of every row of a
# babm CSV, in table order, into codes, names and jxs.
read_rows() {
  local header line f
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
  } <"$1"
}

# Rows whose name1 or jx contains a fragment, ignoring case as a search does,
# in table order (as indexes).
matches() {
  local i lower=${1,,}
  for i in "${!codes[@]}"; do
    case "${names[i],,}|${jxs[i],,}" in *"$lower"*) echo "$i" ;; esac
  done
}

# --- A copy of the program in a folder of its own -------------------------------
# prepare DIR TABLE [HOST]: the program and TABLE as its db1.mdb in a fresh
# DIR, with HOST (a test build's driver host, an .exe for the Windows
# program) in the shipped host's place.
prepare() {
  mkdir -p "$1"
  copy_program "$program" "$1" || die "cannot copy $program"
  if [ -n "${3:-}" ]; then
    local host=zelvaro-driver-host
    [[ $3 != *.exe ]] || host+=.exe
    cp "$3" "$1/$host" || die "cannot copy $3"
  fi
  cp "$2" "$1/db1.mdb"
}

# run_program DIR [VAR=VALUE...]: the copy in DIR, started in the X session with
# those variables; sets pid and window.
run_program() {
  local dir=$1
  shift
  env "$@" "$dir/zelvaro" >"$dir/out.txt" 2>"$dir/err.txt" &
  pid=$!
  E2E_PIDS+=("$pid")
  # A table the driver fails on may have set the caption already.
  find_main_window "$pid" 60 || die "no window (stderr: $(cat "$dir/err.txt"))"
  window=$FOUND_WINDOW
}

# statements_since LOG OFFSET TEXT: how many statements searching for TEXT
# the test host logged in LOG (ZELVARO_DRIVER_HOST_REQUEST_LOG) after its first
# OFFSET bytes.
statements_since() {
  local pattern
  pattern=$(printf "like '%%%s%%'" "$3" | iconv -f UTF-8 -t GB18030) || return 1
  tail -c "+$(($2 + 1))" "$1" | LC_ALL=C grep -acF -- "$pattern"
}
# statement_arrived LOG OFFSET TEXT: at least one such statement.
statement_arrived() { [ "$(statements_since "$@")" -gt 0 ]; }

stderr_has() { grep -qF "$2" "$1/err.txt"; }
stderr_count() { grep -cF "$2" "$1/err.txt"; }

# leave DIR WHAT: Esc, then status 0 and a clean stderr, which is kept as
# <script>_WHAT_stderr.txt (driver_faults_enter_stderr.txt for driver_faults_e2e.sh).
leave() {
  close_with_escape "$pid" "$1/err.txt" "$2"
  cp "$1/err.txt" "$artifacts/$(basename "$0" _e2e.sh)_$2_stderr.txt"
}

# --- Window helpers ----------------------------------------------------------
window=""
ROW_TRIES=0 ROW_SEEN=""   # row_code_is's tries, for expect_row
click() { # X Y BUTTON, client coordinates
  # No --sync: it waits for a motion that never comes when the pointer is already there.
  xdotool mousemove --window "$window" "$1" "$2" click "$3"
}
keys() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  xdotool key --clearmodifiers "$@"
}
# Bounded, far above what an answer takes on a busy machine: once in a few
# hundred reads under Wine the owner never answered, and xclip waited for good.
clipboard() { timeout $((30 * E2E_TIME_SCALE)) xclip -o -selection clipboard 2>/dev/null; }
# Every click that should copy starts from this on the clipboard: a click the
# window never handled leaves it there, where even empty text replaces it.
# Owned by a short-lived xclip, which leaves as soon as the program copies.
readonly SENTINEL="zelvaro-e2e-sentinel"
set_sentinel() {
  printf '%s' "$SENTINEL" | xclip -i -selection clipboard >/dev/null 2>&1
  wait_until 5 clipboard_is "$SENTINEL"
}
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_changed() { [ "$(clipboard)" != "$SENTINEL" ]; }

# copy_at X Y BUTTON: clicks and prints what the click copied, empty text
# included. False, printing nothing, when the sentinel is still there 5 s
# later: the window never handled the click.
copy_at() {
  set_sentinel || { note "the sentinel never reached the clipboard (xclip)" >&"$E2E_OUT"; return 1; }
  click "$1" "$2" "$3"
  wait_until 5 clipboard_changed || return 1
  clipboard
}
lost_click() { input_retry "$1 was not handled: the clipboard kept the sentinel"; }

# first_row_copies CODE: a left click on the first row copies CODE ("" for an
# empty list). A click the window did not handle counts as an input retry,
# since the callers poll.
first_row_copies() {
  local got
  got=$(copy_at "$CODE_X" "$FIRST_ROW_Y" 1) || { lost_click "a click on the first row"; return 1; }
  [ "$got" = "$1" ]
}
first_row_listed() {
  local got
  got=$(copy_at "$CODE_X" "$FIRST_ROW_Y" 1) || { lost_click "a click on the first row"; return 1; }
  [ -n "$got" ]
}
# first_row_clicked: the window handled a click on the first row, whatever it copied.
first_row_clicked() {
  copy_at "$CODE_X" "$FIRST_ROW_Y" 1 >/dev/null || { lost_click "a click on the first row"; return 1; }
}

# expect_caption WHAT TEXT: the window's caption becomes exactly TEXT.
expect_caption() {
  if wait_until 30 caption_is "$2"; then
    pass "$1: the caption says \"$2\""
  else
    fail "$1: the caption is \"$(window_title "$window")\", want \"$2\""
  fi
}
caption_is() { [ "$(window_title "$window")" = "$1" ]; }

screenshot() { import -window "$window" "$artifacts/window_$1.png" 2>/dev/null || note "screenshot $1 failed"; }

# red_pixels IMAGE X Y W H: how many pixels of that part of IMAGE are plainly
# red, a red text's smoothed strokes included: red well above green and blue,
# which grey, black and a theme's blue never are.
red_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '$1 - ($2 > $3 ? $2 : $3) >= 80 { n++ } END { print n + 0 }'
}

# The vertical centre of the highlighted row of the list, from a screenshot.
highlighted_row_y() {
  local shot="$E2E_TMP/probe.png"
  import -window "$window" "$shot" 2>/dev/null || return 1
  # One pixel column through the list; a row is highlighted where blue dominates.
  convert "$shot" -crop "1x$((LIST_BOTTOM - LIST_TOP))+$PROBE_X+$LIST_TOP" +repage -depth 8 txt:- |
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

# select_row KEY: focuses the list with a click (which copies the row it hits
# into CLICKED), moves the selection with KEY (ctrl+Home, ctrl+End) and sets
# ROW_Y to where the selected row is. Status 1 when no row is highlighted (an
# empty list), 2 when the click was not handled (an input retry).
select_row() {
  ROW_Y="" CLICKED=""
  CLICKED=$(copy_at "${LIST_FOCUS_XY[@]}" 1) || { lost_click "a click into the list"; return 2; }
  local before y=""
  before=$(highlighted_row_y) || before=""
  keys "$1"
  # The highlight moves once the window has handled the key; where it stays,
  # the key was lost or the clicked row is where it leads.
  local try
  for ((try = 0; try < 10 * E2E_TIME_SCALE; try++)); do
    y=$(highlighted_row_y) && [ "$y" != "$before" ] && break
    sleep 0.1
  done
  [ -n "$y" ] || return 1
  ROW_Y=$y
}

# row_code_is KEY CODE: the row KEY selects copies CODE on a left click. Sets
# ROW_Y and GOT, and for expect_row counts the tries in ROW_TRIES and keeps
# what other rows copied in ROW_SEEN. A click or key the window did not
# handle counts as an input retry.
row_code_is() {
  GOT=""
  ROW_TRIES=$((ROW_TRIES + 1))
  select_row "$1"
  case $? in
    1) row_seen "no row" ;&
    2) return 1 ;;
  esac
  if ! GOT=$(copy_at "$CODE_X" "$ROW_Y" 1); then
    lost_click "a click on the selected row"
    return 1
  fi
  [ "$GOT" != "$2" ] || return 0
  if [ -n "$CLICKED" ] && [ "$GOT" = "$CLICKED" ]; then
    input_retry "$1 left the selection on the clicked row ($GOT, want $2): the key was lost, or the list ended there"
  fi
  row_seen "'$GOT'"
  return 1
}
# row_seen WHAT: keeps the first few different things a row showed.
row_seen() {
  case "|$ROW_SEEN|" in
    *"|$1|"* | *"|…|"*) ;;
    *) if [ "$(grep -o '|' <<<"$ROW_SEEN" | wc -l)" -ge 4 ]; then ROW_SEEN+="|…"; else ROW_SEEN+="${ROW_SEEN:+|}$1"; fi ;;
  esac
}

# expect_row WHAT KEY INDEX SECONDS: the selected row, once it holds CSV row
# INDEX, copies its code on a left click and its name on a right click. Until
# then it is tried again: a list still filling is waited for, each try noted
# with what it showed meanwhile.
expect_row() {
  local what=$1 key=$2 i=$3
  ROW_TRIES=0 ROW_SEEN=""
  if wait_until "$4" row_code_is "$key" "${codes[i]}"; then
    pass "$what: left click copies ${codes[i]}"
  else
    fail "$what: left click copied '$GOT', want '${codes[i]}'"
    return
  fi
  [ "$ROW_TRIES" -eq 1 ] ||
    note "$what: $ROW_TRIES tries until the row held ${codes[i]} (before: ${ROW_SEEN//|/, })"
  local name
  if ! name=$(copy_at "$CODE_X" "$ROW_Y" 3); then
    fail "$what: the right click was not handled (the clipboard kept the sentinel)"
  elif [ "$name" = "${names[i]}" ]; then
    pass "$what: right click copies ${names[i]}"
  else
    fail "$what: right click copied '$name', want '${names[i]}'"
  fi
}

# close_with_escape PID STDERR [WHAT]: Esc closes the window and the program
# PID ends with status 0 (else it is stopped), without a sanitizer report in
# STDERR. WHAT names the case in the messages.
close_with_escape() {
  local pid=$1 err=$2 what=${3:+$3: } report
  keys Escape
  if wait_for_exit "$pid" 60; then
    expect "${what}Esc closes; exit status 0" "${what}exit status $EXIT_STATUS after Esc" \
      [ "$EXIT_STATUS" -eq 0 ]
  else
    fail "${what}still running 60 s after Esc"
    stop_program "$pid"
  fi
  forget_pid "$pid"
  if report=$(sanitizer_report "$err" "$pid"); then fail "${what}sanitizer report: $report"; fi
}

# --- Text outside the keyboard map --------------------------------------------
# xdotool types a character the keyboard map lacks by mapping a spare key to
# it for a moment and back; a window that reads the key after the map has
# changed back gets another character or none, which lost characters on a busy
# machine. So each such character a script types gets a spare key of its own
# for good (map_keys), before any window starts and reads the map, and
# type_search types nothing else. The map lasts as long as the X session,
# whose window manager keeps the server from resetting it.
MAPPED_CHARACTERS=" "   # the code points given a key, each between spaces

# code_points TEXT: the Unicode code points of TEXT outside ASCII, in hex, a
# line each (od reads the words in this machine's byte order: little-endian).
code_points() {
  local hex
  for hex in $(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32LE | od -An -tx4 -v); do
    ((16#$hex < 128)) || printf '%X\n' "$((16#$hex))"
  done
}

# map_keys TEXT...: a spare key of its own for each character of the TEXTs
# outside ASCII. Call it after start_x_session and before the first window.
# Only keys below 160: Wine drops those from 168 up of this map (seen with
# 168 alone), which leaves seven.
map_keys() {
  local spare point next=0 text
  mapfile -t spare < <(xmodmap -pke | awk '$1 == "keycode" && $2 > 8 && $2 < 160 && NF == 3 { print $2 }')
  for text in "$@"; do
    for point in $(code_points "$text"); do
      [[ $MAPPED_CHARACTERS != *" $point "* ]] || continue
      [ "$next" -lt "${#spare[@]}" ] || die "no spare key left for U+$point"
      xmodmap -e "keycode ${spare[next]} = U$point U$point" || die "xmodmap could not map U+$point"
      MAPPED_CHARACTERS+="$point "
      next=$((next + 1))
    done
  done
}

# keys_mapped TEXT: every character of TEXT is in the keyboard map.
keys_mapped() {
  local point
  for point in $(code_points "$1"); do
    [[ $MAPPED_CHARACTERS == *" $point "* ]] || return 1
  done
}

# type_search TEXT [paste]: replaces the search box's text with TEXT and checks
# it arrived, trying up to three times; each try again is an input retry.
# Typed, TEXT may hold only characters map_keys gave a key. With paste, TEXT
# is pasted from the clipboard instead, as a user may.
type_search() {
  local attempt got how=typing
  [ "${2:-}" != paste ] || how=pasting
  [ "$how" = pasting ] || keys_mapped "$1" || die "'$1' holds characters map_keys was not given"
  for attempt in 1 2 3; do
    if [ "$how" = pasting ]; then
      printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1
      wait_until 5 clipboard_is "$1"
      click "${SEARCH_BOX_XY[@]}" 1
      keys ctrl+a ctrl+v
    else
      click "${SEARCH_BOX_XY[@]}" 1
      keys ctrl+a
      xdotool type --delay 40 "$1"
    fi
    if ! set_sentinel; then
      got="(the sentinel never reached the clipboard)"
    else
      keys ctrl+a ctrl+c
      if wait_until 5 clipboard_changed; then got=$(clipboard); else got="(ctrl+c copied nothing)"; fi
    fi
    if [ "$got" = "$1" ]; then
      pass "search box holds '$1'"
      return
    fi
    [ "$attempt" -lt 3 ] || break
    input_retry "$how '$1' left '$got' in the search box"
  done
  fail "search box holds '$got', want '$1'"
}
