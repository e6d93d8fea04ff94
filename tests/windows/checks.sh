# shellcheck shell=bash
# Sourced by a test script of checks: check WHAT CONDITION counts one check,
# passed when the shell condition CONDITION holds (evaluated in the script, so
# it may join tests with && and ||, and name the script's variables);
# checks_summary ends with the count of failed checks and fails when there are any.
failures=0
check() {
  if eval "$2"; then
    echo "PASS $1"
  else
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}
checks_summary() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}
