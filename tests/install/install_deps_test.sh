#!/usr/bin/env bash
# scripts/install-deps.sh as a user other than root, with stand-ins for the system's tools: through
# sudo it passes the whole package list and the DEBIAN_FRONTEND setting; without sudo it prints the
# command to run as root and stops; with everything there it does nothing; without --tests it asks
# for no test packages.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
script="$1/scripts/install-deps.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fakes INSTALLED WITH_SUDO: a folder of stand-ins; every call is written to calls.txt.
fakes() {
  local bin="$work/bin-$1-$2"
  mkdir -p "$bin"
  ln -sf "$(command -v grep)" "$bin/grep"
  printf '#!/bin/bash\necho 1000\n' >"$bin/id"
  if [ "$1" = yes ]; then
    printf '#!/bin/bash\nprintf "install ok installed"\n' >"$bin/dpkg-query"
  else
    printf '#!/bin/bash\nexit 1\n' >"$bin/dpkg-query"
  fi
  printf '#!/bin/bash\necho "apt-get $*" >>"%s/calls.txt"\n' "$work" >"$bin/apt-get"
  [ "$2" = no ] || printf '#!/bin/bash\necho "sudo $*" >>"%s/calls.txt"\n' "$work" >"$bin/sudo"
  chmod +x "$bin"/*
  echo "$bin"
}
run() {  # run BIN ARGS...: the script with only the stand-ins on PATH; prints its exit status
  local bin=$1 status=0
  shift
  rm -f "$work/calls.txt"
  env -i PATH="$bin" /bin/bash "$script" "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  touch "$work/calls.txt"
  echo $status
}
all_packages=$(bash -c 'source <(sed -n "/^packages=(/,/^)/p; /^test_packages=(/,/^)/p" "$1"); echo "${packages[*]} ${test_packages[*]}"' _ "$script")
play_packages=$(bash -c 'source <(sed -n "/^packages=(/,/^)/p" "$1"); echo "${packages[*]}"' _ "$script")
[ -n "$play_packages" ] && [ "$all_packages" != "$play_packages " ] || fail "cannot read the package lists"

# Through sudo: the update, then the whole list with the setting as part of the command.
status=$(run "$(fakes no yes)" --tests)
[ "$status" = 0 ] || fail "with sudo: exit status $status"
expected="sudo apt-get update
sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $all_packages"
[ "$(cat "$work/calls.txt")" = "$expected" ] || fail "with sudo, called: $(cat "$work/calls.txt")"

# Without --tests: only what building and playing need.
status=$(run "$(fakes no yes)")
[ "$(tail -n1 "$work/calls.txt")" = "sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $play_packages" ] ||
  fail "without --tests, called: $(cat "$work/calls.txt")"
grep -q gtest "$work/calls.txt" && fail "test packages asked for without --tests"

# Without sudo: the command for root, and nothing run.
status=$(run "$(fakes no no)" --tests)
[ "$status" = 1 ] || fail "without sudo: exit status $status"
[ ! -s "$work/calls.txt" ] || fail "without sudo, called: $(cat "$work/calls.txt")"
grep -qF "su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $all_packages'" \
  "$work/err.txt" || fail "without sudo, said: $(cat "$work/err.txt")"

# Everything there: nothing to do.
status=$(run "$(fakes yes no)" --tests)
[ "$status" = 0 ] && [ ! -s "$work/calls.txt" ] && [ ! -s "$work/out.txt" ] || fail "with everything installed it did something"

# A wrong argument.
status=$(run "$(fakes yes no)" --bogus)
[ "$status" = 2 ] || fail "a wrong argument: exit status $status"
echo "install-deps.sh: all checks passed"
