#!/usr/bin/env bash
# Signing the Windows packages: given a code-signing certificate and key as
# ZELVARO_SIGN_CERT and ZELVARO_SIGN_KEY, scripts/package-windows.sh signs the
# three programs (SHA-256), in the zip and in the installer alike, and the
# installer itself; osslsigncode accepts each against that certificate and
# refuses each against another. Without them nothing is signed, and the
# script says so once. The certificates are throwaway ones made here.
#
# usage: signing_test.sh X86_BUILD   (a 32-bit build, as scripts/build-windows.sh leaves it)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "$1")

# shellcheck source=SCRIPTDIR/checks.sh
source "$root/tests/windows/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# certificate NAME: a self-signed code-signing certificate NAME.pem and its key NAME.key.
certificate() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Zelvaro test $1" \
    -addext extendedKeyUsage=codeSigning -addext keyUsage=critical,digitalSignature \
    -keyout "$1.key" -out "$1.pem" 2>/dev/null
}
certificate signer
certificate stranger
check "two throwaway certificates" '[ -s signer.pem ] && [ -s stranger.pem ]'

# verified FILE CA: osslsigncode verifies FILE's SHA-256 signature against CA.
verified() {
  osslsigncode verify -CAfile "$2" -in "$1" >verify.txt 2>&1 &&
    grep -q '^Message digest algorithm *: SHA256' verify.txt
}

ZELVARO_SIGN_CERT=$work/signer.pem ZELVARO_SIGN_KEY=$work/signer.key \
  "$root/scripts/package-windows.sh" "$build" signed >signed.out 2>signed.err
status=$?
check "packed with the certificate: status $status, $(cat signed.err)" \
  '[ $status -eq 0 ] && [ ! -s signed.err ]'
msi=$(tail -n 1 signed.out)
zip=$(tail -n 2 signed.out | head -n 1)
mkdir zip msi
(cd zip && cmake -E tar xf "$zip")
msiextract -C msi "$msi" >/dev/null
for program in zelvaro.exe zelvaro-driver-host.exe mdbwrite.exe; do
  check "$program in the zip is signed with it" 'verified "zip/$program" signer.pem'
  installed=$(find msi -name "$program")
  check "$program in the installer is signed with it" \
    '[ -n "$installed" ] && cmp -s "$installed" "zip/$program" && verified "$installed" signer.pem'
  check "$program is not taken for another's" '! verified "zip/$program" stranger.pem'
done
check "the installer is signed with it" 'verified "$msi" signer.pem'
check "the installer is not taken for another's" '! verified "$msi" stranger.pem'
product=$(msiinfo export "$msi" Property | grep -a '^ProductName')
check "the signed installer is whole: $product" '[ -n "$product" ]'

env -u ZELVARO_SIGN_CERT -u ZELVARO_SIGN_KEY \
  "$root/scripts/package-windows.sh" "$build" unsigned >unsigned.out 2>unsigned.err
status=$?
check "packed without one: status $status, and told once: $(cat unsigned.err)" \
  '[ $status -eq 0 ] && [ "$(grep -c . unsigned.err)" = 1 ] && grep -q "nothing is signed" unsigned.err'
check "then the installer is not signed" '! verified "$(tail -n 1 unsigned.out)" signer.pem'

ZELVARO_SIGN_CERT=$work/signer.pem "$root/scripts/package-windows.sh" "$build" half \
  >half.out 2>half.err
status=$?
check "a certificate without its key is refused: status $status, $(cat half.err)" \
  '[ $status -ne 0 ] && grep -q "must both name PEM files" half.err && [ ! -e half/"$(basename "$msi")" ]'

checks_summary
