# shellcheck shell=bash disable=SC2034,SC2154  # window and codes belong to window_driver.sh
# Sourced by package_test.sh, which provides DEB, ROOT, as_root and an X
# session: installs the package system-wide, uses it, puts a site's own table
# in place, reinstalls, removes and purges it.

readonly FRAGMENT='伤寒'
readonly SITE_TABLE=/etc/zelvaro/db1.mdb
readonly SITE_CSV="$ROOT/tests/package/site_codes.csv"   # a small table of the site's own

# apt-get as root, its output shown only when it fails.
apt_get() {
  local log="$E2E_TMP/apt.log"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >"$log" 2>&1 && return 0
  note "apt-get $*: $(tail -n 20 "$log")"
  return 1
}
# install_deb [--reinstall]: the way a user installs the file they were given.
install_deb() { (cd "$(dirname "$DEB")" && apt_get install "$@" "./$(basename "$DEB")"); }

# True while dpkg knows the package as anything but not installed (config-files included).
package_present() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' zelvaro 2>/dev/null)
  [ -n "$status" ] && [ "${status:1:1}" != n ]
}
package_gone() { ! package_present; }

# check_alias_held LABEL BEFORE: the package holds one count of the alias more
# than in BEFORE (an alias_state), pointing at this architecture's mdbtools driver.
check_alias_held() {
  local label=$1 want got driver
  want=$(($(usage_count "$2") + 1))
  got=$(usage_count "$(alias_state)")
  driver="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/odbc/libmdbodbc.so"
  expect "$label: alias usage count $want" "$label: alias usage count $got, want $want" \
    [ "$got" = "$want" ]
  expect "$label: alias driver $driver" "$label: alias driver '$(alias_driver)', want $driver" \
    [ "$(alias_driver)" = "$driver" -a -f "$driver" ]
}

# check_window LABEL FROM_DIR CSV [USER]: /usr/bin/zelvaro, started in
# FROM_DIR (as USER, through runuser as root), lists the rows of CSV, finds its
# rows holding FRAGMENT on Enter and ends with status 0 on Esc.
check_window() {
  local label=$1 pid window_pid hits last
  read_rows "$3"
  mapfile -t hits < <(matches "$FRAGMENT")
  [ "${#hits[@]}" -ge 2 ] || die "$FRAGMENT matches fewer than 2 rows of $3"
  last=$((${#codes[@]} - 1))

  cd "$2" || die "cannot enter $2"
  if [ -n "${4:-}" ]; then
    # sudo keeps only a few variables; the X session's display is passed on.
    start_program "$E2E_TMP/zelvaro" as_root env DISPLAY="$DISPLAY" \
      runuser -u "$4" -- /usr/bin/zelvaro
  else
    start_program "$E2E_TMP/zelvaro" /usr/bin/zelvaro
  fi
  cd - >/dev/null || die "cannot go back from $2"
  pid=$PROGRAM_PID
  window_pid=$pid
  # runuser (and sudo) stay, and hand the program's status on; the window is
  # the program's, further down.
  if [ -n "${4:-}" ] && ! wait_until 10 program_below "$pid"; then
    fail "$label: runuser started no zelvaro (stderr: $(head -c 2000 "$E2E_TMP/zelvaro.err"))"
    stop_program "$pid"
    return
  fi
  [ -z "${4:-}" ] || window_pid=$PROGRAM_BELOW
  if ! find_window "$window_pid" Zelvaro 60; then
    fail "$label: no window titled Zelvaro (stderr: $(head -c 2000 "$E2E_TMP/zelvaro.err"))"
    stop_program "$pid"
    return
  fi
  window=$FOUND_WINDOW
  expect_row "$label: last row" ctrl+End "$last" 60
  expect_row "$label: first row" ctrl+Home 0 10
  type_search "$FRAGMENT"
  keys Return
  expect_row "$label: Enter search '$FRAGMENT', first row" ctrl+Home "${hits[0]}" 30
  expect_row "$label: Enter search '$FRAGMENT', last row" ctrl+End "${hits[-1]}" 10
  screenshot "${label//[^a-z]/_}"
  keys Escape
  if wait_for_exit "$pid" 20; then
    expect "$label: Esc ends it with status 0" "$label: exit status $EXIT_STATUS after Esc" \
      [ "$EXIT_STATUS" -eq 0 ]
  else
    fail "$label: still running 20 s after Esc"
    stop_program "$pid"
  fi
}

# program_below PID: a zelvaro runs among PID's descendants; sets PROGRAM_BELOW to it.
program_below() {
  local child
  for child in $(pgrep -P "$1"); do
    if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = zelvaro ]; then
      PROGRAM_BELOW=$child
      return 0
    fi
    program_below "$child" && return 0
  done
  return 1
}

# --- A clerk's account ------------------------------------------------------------
# An ordinary user, made for the test and removed again, also when it fails.
readonly CLERK="zelvaro-clerk-$$"
clerk_added=false
add_clerk() {
  as_root useradd --create-home --user-group --shell /bin/sh "$CLERK" || return 1
  clerk_added=true
}
remove_clerk() {
  "$clerk_added" || return 0
  as_root userdel --remove "$CLERK" 2>/dev/null ||
    note "WARNING: could not remove the user $CLERK: run userdel --remove $CLERK"
  clerk_added=false
}

# check_as_clerk: the installed window used by an ordinary user, who may read
# the site's table but not change it.
check_as_clerk() {
  add_clerk || die "cannot add the user $CLERK"
  expect "the site's table is root's, mode 644" \
    "the site's table has owner $(stat -L -c '%U, mode %a' "$SITE_TABLE")" \
    [ "$(stat -L -c '%U %a' "$SITE_TABLE")" = "root 644" ]
  check_window "as the ordinary user $CLERK" "$(getent passwd "$CLERK" | cut -d: -f6)" \
    "$ROOT/data/babm.csv" "$CLERK"
  remove_clerk
}

# check_purged LABEL: nothing of the package is left, not even the site's table.
check_purged() {
  local path left=()
  while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
  done < <(dpkg-deb --fsys-tarfile "$DEB" | tar -tf - | sed -n 's|^\.\(/.*[^/]\)$|\1|p'
    printf '%s\n' /etc/zelvaro /usr/lib/zelvaro /usr/share/zelvaro /var/lib/zelvaro)
  expect "$1: none of its files is left" "$1: left behind: ${left[*]}" [ "${#left[@]}" -eq 0 ]
  expect "$1: dpkg no longer knows it" "$1: dpkg still knows it" package_gone
}

# The package's life on a clerk's machine: install, use, replace the sample
# table with the site's own, reinstall, remove, purge.
lifecycle() {
  local before site_sum decoy="$E2E_TMP/decoy"
  before=$(alias_state)
  install_deb || die "apt-get install ./$(basename "$DEB") failed"
  pass "apt-get install ./$(basename "$DEB")"
  check_alias_held "installed" "$before"
  check_window "installed, started from /" / "$ROOT/data/babm.csv"
  check_as_clerk

  # The sample lies in the folder the program starts in next, where it would
  # show if the program read the current folder.
  mkdir -p "$decoy"
  cp "$SITE_TABLE" "$decoy/db1.mdb"
  # The site's table, made as the README says, with the installed writer.
  zelvaro-mdbwrite --overwrite --table babm \
    --type bm='text(20)' --type fm='text(10)' --type name1='text(100)' --type jx='text(50)' \
    "$SITE_CSV" "$E2E_TMP/db1.mdb" >/dev/null || die "zelvaro-mdbwrite failed"
  as_root cp "$E2E_TMP/db1.mdb" "$SITE_TABLE" || die "cannot replace $SITE_TABLE"
  check_installed_fill
  site_sum=$(sha256sum <"$SITE_TABLE")

  install_deb --reinstall || die "apt-get install --reinstall failed"
  expect "reinstall keeps the site's table" "reinstall replaced the site's table" \
    [ "$(sha256sum <"$SITE_TABLE")" = "$site_sum" ]
  check_alias_held "reinstalled" "$before"
  check_window "the site's table, started beside the sample" "$decoy" "$SITE_CSV"

  apt_get remove zelvaro || die "apt-get remove failed"
  expect "remove keeps the site's table" "remove took or changed the site's table" \
    [ "$(sha256sum <"$SITE_TABLE" 2>/dev/null)" = "$site_sum" ]
  expect "remove takes the program" "remove left the program" \
    [ ! -e /usr/lib/zelvaro/zelvaro -a ! -L /usr/bin/zelvaro -a ! -e /usr/bin/zelvaro-mdbwrite ]
  expect "remove gives the alias back" "after remove the alias is: $(alias_state)" \
    [ "$(alias_state)" = "$before" ]

  apt_get purge zelvaro || die "apt-get purge failed"
  check_purged "purged"
  expect "purged: the alias is as before the install" "after purge the alias is: $(alias_state)" \
    [ "$(alias_state)" = "$before" ]
}

# The installed writer fills jx from its pinyin initials table in
# /usr/share/zelvaro, for a sheet under headers of its own.
check_installed_fill() {
  local sheet="$E2E_TMP/sheet.csv" table="$E2E_TMP/sheet.mdb" filled
  printf '诊断编码,诊断名称\nA01.000,伤寒\nI64.X00,脑卒中\n' >"$sheet"
  zelvaro-mdbwrite --code-table --column bm=诊断编码 --column name1=诊断名称 "$sheet" "$table" \
    2>"$E2E_TMP/sheet.err" || die "zelvaro-mdbwrite on a sheet: $(cat "$E2E_TMP/sheet.err")"
  filled=$(env -u MDBICONV mdb-export -Q "$table" babm | cut -d, -f1,4 | tr '\n' ' ')
  expect "the installed writer fills jx: $filled" "jx filled as: $filled" \
    [ "$filled" = "bm,jx A01.000,SH I64.X00,NCZ " ]
}

# Install and purge with the alias the other way round: one registered
# beforehand (as ./run registers it) stays with its own count, and where there
# was none the package leaves none.
lifecycle_other_alias() {
  local label before
  if [ "$(alias_state)" = absent ]; then
    as_root "$ROOT/scripts/register-driver.sh" >/dev/null || die "register-driver.sh failed"
    label="alias registered beforehand"
  else
    unregister_alias
    label="no alias beforehand"
  fi
  before=$(alias_state)
  install_deb || die "$label: apt-get install failed"
  check_alias_held "$label, installed" "$before"
  apt_get purge zelvaro || die "$label: apt-get purge failed"
  expect "$label, purged: the alias is as before" "$label: after purge the alias is: $(alias_state)" \
    [ "$(alias_state)" = "$before" ]
}

# Run on every exit once the test may have changed the machine.
restore_machine() {
  remove_clerk
  if package_present; then
    note "purging the zelvaro the test left behind"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zelvaro >/dev/null 2>&1 ||
      note "WARNING: could not purge zelvaro: run apt-get purge zelvaro"
  fi
  restore_alias "$MACHINE_ALIAS"
}
