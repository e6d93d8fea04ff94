#!/usr/bin/env bash
# Types Chinese into the real program through the input method of Debian's
# Chinese desktops, fcitx5, as a clerk does: the trigger key, pinyin
# "shanghan", a space to commit the first candidate (伤寒), Enter, and the list
# shows 伤寒's rows. fcitx5 and the session bus it talks over run with a private
# home, started and ended here.
#
# usage: input_method_e2e.sh PROGRAM BABM_CSV ARTIFACT_DIR
set -uo pipefail
program=$1
csv=$2
artifacts=$3/input_method
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/x_session.sh
source "$here/x_session.sh"
# shellcheck source=SCRIPTDIR/window_driver.sh
source "$here/window_driver.sh"

readonly PINYIN='shanghan'
readonly WORD='伤寒'

mkdir -p "$artifacts"
rm -f "$artifacts"/window_*.png
[ -f "$(dirname "$program")/db1.mdb" ] || die "no db1.mdb beside $program"
read_rows "$csv"
mapfile -t word_rows < <(matches "$WORD")
[ "${#word_rows[@]}" -ge 2 ] || die "$WORD matches fewer than 2 CSV rows"

# --- The daemons -------------------------------------------------------------
# What they start in turn is ended first, by its process id, while its parent
# is there to reap it.
DAEMONS=()
descendants() {
  local child
  # shellcheck disable=SC2013  # the files hold process ids separated by blanks
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
stop_daemons() {
  local daemon helper
  for daemon in "${DAEMONS[@]}"; do
    for helper in $(descendants "$daemon"); do
      kill "$helper" 2>/dev/null
      wait_until 10 process_gone "$helper" || kill -KILL "$helper" 2>/dev/null
    done
  done
  DAEMONS=()
}
trap 'stop_daemons; e2e_cleanup' EXIT

# start_daemon NAME COMMAND...: runs COMMAND in the background, output to NAME.log.
start_daemon() {
  local name=$1
  shift
  "$@" >"$E2E_TMP/$name.log" 2>&1 &
  DAEMONS+=($!)
  E2E_PIDS+=($!)
}

export HOME="$E2E_TMP/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

start_session_bus() {
  local address_file="$E2E_TMP/bus.address"
  : >"$address_file"
  start_daemon dbus dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$address_file"
  wait_until 20 test -s "$address_file" || die "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
  export DBUS_SESSION_BUS_ADDRESS
}

# fcitx5 with two input methods, the keyboard first, as a fresh Chinese desktop
# has it; the Qt program reaches it through fcitx5-frontend-qt6.
start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
  start_daemon fcitx5 fcitx5 --verbose=default=3
  wait_until 30 fcitx5_has_pinyin || die "fcitx5 offered no pinyin (log: $(tail -n 5 "$E2E_TMP/fcitx5.log"))"
  export QT_IM_MODULE=fcitx
}
# Whole answers are matched: a grep that stops early would break the pipe.
fcitx5_has_pinyin() {
  [[ $(dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller \
    org.fcitx.Fcitx.Controller1.AvailableInputMethods 2>/dev/null) == *'string "pinyin"'* ]]
}
# Switches the search box's input context to pinyin, as the trigger key does.
fcitx5_to_pinyin() {
  keys ctrl+space
  wait_until 10 fcitx5_is_on
}
fcitx5_is_on() { [ "$(fcitx5-remote -n 2>/dev/null)" = pinyin ]; }

# --- The run -----------------------------------------------------------------
start_x_session
start_session_bus
start_fcitx5
pass "fcitx5 offers pinyin on the session bus"

start_program "$E2E_TMP/zelvaro" "$program"
pid=$PROGRAM_PID
find_window "$pid" Zelvaro 60 || die "no visible window titled Zelvaro (stderr: $(cat "$E2E_TMP/zelvaro.err"))"
window=$FOUND_WINDOW
# Loaded once the last row of the list is the last CSV row.
expect_row "last row after load" ctrl+End "$((${#codes[@]} - 1))" 60

click "${SEARCH_BOX_XY[@]}" 1
keys ctrl+a BackSpace
if fcitx5_to_pinyin; then
  pass "ctrl+space switched the search box to pinyin"
else
  die "ctrl+space did not switch the search box to pinyin"
fi
xdotool type --delay 80 "$PINYIN"
keys space
set_sentinel
keys ctrl+a ctrl+c
expect "'$PINYIN' and space commit $WORD" "the search box holds '$(clipboard)', want $WORD" \
  wait_until 10 clipboard_is "$WORD"
screenshot committed
keys Return
expect_row "Enter search '$WORD', first row" ctrl+Home "${word_rows[0]}" 30
expect_row "Enter search '$WORD', last row" ctrl+End "${word_rows[-1]}" 10
screenshot after_search

close_with_escape "$pid" "$E2E_TMP/zelvaro.err"
e2e_summary
