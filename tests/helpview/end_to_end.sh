#!/usr/bin/env bash
# Runs helpview in a real terminal (a private tmux server of 80x25), sends keys and
# reads the screen back: first screen, PgDn, Up, Esc, the closing line, and the
# terminal's modes afterwards.
set -euo pipefail

viewer="$1"
fixture="$2"

work="$(mktemp -d)"
socket="helpview-e2e-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$fixture" "$work/dorvanto.hlp"
cp "$viewer" "$work/helpview"

# A shell in the pane; after the viewer it prints its status and the tty modes.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e \
  "cd '$work' && ./helpview; echo \"STATUS=\$?\"; stty -a | tr ' ' '\n' | grep -E '^-?(icanon|echo)\$' | tr '\n' ' '; echo MODES-DONE; exec sleep 600"

screen() { tmux -L "$socket" capture-pane -p -t e2e; }

# Waits (up to 10 s, checking often) until the screen holds the text.
wait_for() {
  local text="$1"
  for _ in $(seq 1 200); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "never appeared: $text" >&2
  echo "---- screen ----" >&2
  screen >&2
  return 1
}

row() { screen | sed -n "${1}p"; }

expect_row() {
  local number="$1" start="$2"
  local got
  got="$(row "$number")"
  if [[ "$got" != "$start"* ]]; then
    echo "row $number: expected to start with '$start', got '$got'" >&2
    exit 1
  fi
}

# First screen: the file's first line at the top left, the status row at the bottom.
wait_for "APUA"
expect_row 1 "DORVANTO-TESTI: ensimmäinen rivi"
expect_row 2 "Rivi 02  ÄÖ äö"
expect_row 24 "Rivi 24"
expect_row 25 " ESC: LOPETA"
[[ "$(row 1)" == *"▲" ]] || { echo "no scroll bar arrow: $(row 1)" >&2; exit 1; }
[[ "$(row 24)" == *"▼" ]] || { echo "no scroll bar arrow: $(row 24)" >&2; exit 1; }

# PgDn: 24 lines on.
tmux -L "$socket" send-keys -t e2e PageDown
wait_for "Rivi 48"
expect_row 1 "Rivi 25"

# Up: one line back.
tmux -L "$socket" send-keys -t e2e Up
wait_for "Rivi 24  "
expect_row 1 "Rivi 24"

# Esc alone leaves after the fade.
tmux -L "$socket" send-keys -t e2e Escape
wait_for "MODES-DONE"
out="$(screen)"
grep -q "^Remember: " <<<"$out" || { echo "no Remember line" >&2; echo "$out" >&2; exit 1; }
grep -q "STATUS=0" <<<"$out" || { echo "wrong exit status" >&2; echo "$out" >&2; exit 1; }
# Canonical mode and echo are back on.
grep -qE "(^| )icanon " <<<"$out" || { echo "terminal not in canonical mode" >&2; echo "$out" >&2; exit 1; }
grep -qE "(^| )echo " <<<"$out" || { echo "terminal echo not restored" >&2; echo "$out" >&2; exit 1; }
# The viewer's screen is gone: we are back on the normal screen.
if grep -q "ESC: LOPETA" <<<"$out"; then echo "alternate screen not left" >&2; exit 1; fi
echo "helpview end-to-end: ok"
