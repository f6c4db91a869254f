#!/usr/bin/env bash
# The include check on small trees: every bad include in fixtures/bad is named, and fixtures/good,
# which uses every allowed form, passes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/include_rules.sh
failed=0

out=$(bash "$check" "$here/fixtures/bad" 2>&1)
rc=$?
if [ $rc -ne 1 ]; then echo "bad tree: exit $rc, expected 1"; failed=1; fi
for expected in play/reaches_shell.cpp:2 play/uses_sdl.cpp:2 helpview/uses_layer.h:3 helpview/uses_play.cpp:2 \
                layer/opens_window.cpp:2 layer/keys.cpp:2 shell/reads_events.cpp:2 tools/x/keys.cpp:2 \
                codepage/uses_layer.cpp:3; do
  if ! grep -q "^$expected: " <<<"$out"; then echo "bad tree: $expected not reported"; failed=1; fi
done
count=$(grep -c '^[a-z].*:[0-9]*: ' <<<"$out")
if [ "$count" -ne 9 ]; then echo "bad tree: $count faults reported, expected 9"; failed=1; fi

if ! out=$(bash "$check" "$here/fixtures/good" 2>&1); then echo "good tree failed:"; echo "$out"; failed=1; fi

if bash "$check" "$here/fixtures/none" >/dev/null 2>&1; then echo "a missing tree passed"; failed=1; fi
[ $failed -eq 0 ] && echo "include rules: fixtures behave"
exit $failed
