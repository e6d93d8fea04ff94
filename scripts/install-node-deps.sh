#!/usr/bin/env bash
# Installs the node packages the tests use (mdb-reader, an independent .mdb
# reader for the writer tests) from their lock files. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Any node with npm will do; Debian's packages only when there is none, since
# they would clash with a node installed from elsewhere.
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends nodejs npm
fi
for dir in "$root/tests/writer"; do
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
done
