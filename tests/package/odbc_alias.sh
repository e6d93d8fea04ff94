# shellcheck shell=bash
# Sourced by package_test.sh: the system-wide ODBC driver alias the package
# registers, read through unixODBC's own tool and put back as it was. Needs as_root.

readonly ALIAS='Microsoft Access Driver (*.mdb)'

# The alias's whole entry, UsageCount included, or "absent".
alias_state() {
  local entry
  # odbcinst tells of a missing entry on stdout too, so only its status counts.
  if entry=$(odbcinst -q -d -n "$ALIAS" 2>/dev/null); then
    printf '%s\n' "$entry"
  else
    echo absent
  fi
}

# usage_count STATE: how many registrations hold the alias in STATE (an
# alias_state); an entry without a count is held once.
usage_count() {
  local count
  [ "$1" != absent ] || { echo 0; return; }
  count=$(sed -n 's/^UsageCount=//p' <<<"$1")
  echo "${count:-1}"
}

alias_driver() { alias_state | sed -n 's/^Driver=//p'; }

# Takes every count away, so the alias is gone.
unregister_alias() {
  local tries=0
  while [ "$(alias_state)" != absent ] && [ "$tries" -lt 100 ]; do
    as_root odbcinst -u -d -n "$ALIAS" >/dev/null
    tries=$((tries + 1))
  done
}

# restore_alias STATE: the alias as in STATE again, the same entry registered as
# many times as it was.
restore_alias() {
  local i entry
  [ "$(alias_state)" != "$1" ] || return 0
  unregister_alias
  entry=$(grep -v '^UsageCount=' <<<"$1")
  for ((i = 0; i < $(usage_count "$1"); i++)); do
    as_root odbcinst -i -d -r <<<"$entry" >/dev/null
  done
  [ "$(alias_state)" = "$1" ] || note "WARNING: the driver alias could not be put back; it was: $1"
}
