#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time each, one after the
# other, from a copy of its checked-in seed corpus; stops at the first fault.
#
# usage: tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS_EACH [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(replies requests frames text statements csv cell_values readings)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp "$here/corpus/$target"/* "$work/$target/"
  echo "== ${target}_fuzz for ${seconds} s"
  # The grown corpus stays in the scratch folder; the seeds stay as checked in.
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/tests/fuzz/${target}-" "$work/$target" 2>"$work/$target.log" || {
    tail -n 60 "$work/$target.log"
    echo "${target}_fuzz found a fault; the input is in $build/tests/fuzz/${target}-*" >&2
    exit 1
  }
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
done
