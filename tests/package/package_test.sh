#!/usr/bin/env bash
# The Debian package, built from this tree. lintian, desktop-file-validate and
# appstreamcli find nothing to report and its files lie where the program
# expects them. Then, as root or through password-less sudo, it is installed
# system-wide, used, reinstalled over a site's own table, removed and purged;
# the machine is left as it was, also when a check fails. Where the test may
# not act as root, or finds zelvaro installed already, that part fails.
#
# usage: tests/package/package_test.sh [OUT_DIR]   (default build/deb)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$ROOT/build/deb}")
# shellcheck source=SCRIPTDIR/../e2e/x_session.sh
source "$ROOT/tests/e2e/x_session.sh"
# shellcheck source=SCRIPTDIR/../e2e/window_driver.sh
source "$ROOT/tests/e2e/window_driver.sh"
# shellcheck source=SCRIPTDIR/odbc_alias.sh
source "$here/odbc_alias.sh"
# shellcheck source=SCRIPTDIR/static_checks.sh
source "$here/static_checks.sh"
# shellcheck source=SCRIPTDIR/lifecycle.sh
source "$here/lifecycle.sh"

if [ "$(id -u)" -eq 0 ]; then
  as_root() { "$@"; }
else
  as_root() { sudo -n "$@"; }
fi
may_act_as_root() { [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; }
# The package registers the alias system-wide; look there, whatever the caller set.
unset ODBCSYSINI ODBCINI ODBCINSTINI

version=$(sed -n 's/^project(Zelvaro VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
[ -n "$version" ] || die "no project version in CMakeLists.txt"
DEB="$out/zelvaro_${version}_$(dpkg --print-architecture).deb"

started=$SECONDS
mkdir -p "$(dirname "$out")"
"$ROOT/scripts/build-deb.sh" "$out" >"$out.log" 2>&1 ||
  die "the package build failed (log $out.log): $(tail -n 40 "$out.log")"
[ -f "$DEB" ] || die "the build made no $DEB"
note "built $DEB in $((SECONDS - started)) s"

tree="$E2E_TMP/deb"
dpkg-deb -x "$DEB" "$tree" || die "cannot unpack $DEB"
check_linters "$DEB" "$tree"
check_layout "$DEB" "$tree" "$version"

# A part that could not run has not passed.
if ! may_act_as_root; then
  fail "install, use and removal not run: they need root or password-less sudo (sudo -n true failed)"
elif package_present; then
  fail "install, use and removal not run: zelvaro is installed here, and its table in /etc/zelvaro would go (purge it first, or run the test elsewhere)"
else
  started=$SECONDS
  MACHINE_ALIAS=$(alias_state)
  trap 'e2e_cleanup; restore_machine' EXIT
  artifacts="$out/artifacts"
  mkdir -p "$artifacts"
  start_x_session
  map_keys "$FRAGMENT"
  lifecycle
  lifecycle_other_alias
  note "install, use and removal took $((SECONDS - started)) s"
fi

e2e_summary
