#!/usr/bin/env bash
# Runs window_bench from an existing build: generates code tables of 12,
# 40,000 and 1,000,000 rows, starts a private X server with a window manager
# and measures our window against its yardsticks there, runs taken in turn.
# Builds nothing; build window_bench (which brings the windows it starts) and
# mdbwrite first, best in Release:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target window_bench mdbwrite
#
# usage: bench/run_window_bench.sh BUILD_DIR [--runs N]
set -euo pipefail
build=$(cd "${1:?usage: run_window_bench.sh BUILD_DIR [--runs N]}" && pwd)
shift
bench="$build/bench/window_bench"
mdbwrite="$build/tools/mdbwrite/mdbwrite"
for f in "$bench" "$mdbwrite"; do
  [ -x "$f" ] || { echo "missing $f: build it first" >&2; exit 1; }
done
# A single character of the generated names, in about one name in ten.
search_text='癌'

work=$(mktemp -d "${TMPDIR:-/tmp}/window-bench.XXXXXX")
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Each table a db1.mdb in a folder of its own, where window_bench runs our window.
for rows in 12 40000 1000000; do
  mkdir "$work/$rows"
  "$mdbwrite" --overwrite --generate-babm "$rows" "$work/$rows/db1.mdb" >/dev/null
done

# The build's own driver registration when it has one, else the machine's.
if [ -f "$build/tests/odbc/odbcinst.ini" ]; then
  export ODBCSYSINI="$build/tests/odbc" ODBCINI="$build/tests/odbc/odbc.ini"
fi

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
export QT_QPA_PLATFORM=xcb
# Qt's runtime folder, private to this run, so Qt has nothing to say about it.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "window_bench on $DISPLAY (xcb, openbox); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" "$work/12/db1.mdb" "$work/40000/db1.mdb" "$work/1000000/db1.mdb" "$search_text" "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
