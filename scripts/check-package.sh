#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh) and checks it: lintian finds no errors, and, as
# root, apt-get can install it with its dependencies (a simulation: nothing is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
deb=$(bash scripts/package.sh | tail -n 1)
echo "lintian $deb"
lintian --fail-on error "$deb"
if [ "$(id -u)" -eq 0 ]; then
  apt-get install --simulate "./$deb" >/dev/null
  echo "apt-get install ./$deb: dependencies resolve"
fi
