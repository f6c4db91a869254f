#!/usr/bin/env bash
# Runs helpview in a real terminal (a private tmux server of 80x25), sends keys and
# reads the screen back: first screen, PgDn, Up, the letter keys, Esc, the closing
# line, and the terminal's modes afterwards. Every wait polls the screen until what
# it waits for is there (or a generous limit passes), so a slow machine or a
# sanitizer build only makes it take longer.
set -euo pipefail

viewer="$(realpath "$1")"
fixture="$(realpath "$2")"

# Run from inside another tmux, the private server must still be our own; its
# panes run their commands with a POSIX shell whatever the user's login shell is.
unset TMUX
export SHELL=/bin/sh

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
row() { screen | sed -n "${1}p"; }
pane() { tmux -L "$socket" display-message -p -t e2e "$1"; }

fail() {
  echo "$*" >&2
  echo "---- screen ----" >&2
  screen >&2 || true
  exit 1
}

# Polls every 50 ms, up to 30 s, until the command succeeds.
poll() {
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

has_text() { screen | grep -qF -- "$1"; }
row_starts() { local got; got="$(row "$1")"; [[ "$got" == "$2"* ]]; }
wait_for() { poll has_text "$1" || fail "never appeared: $1"; }
wait_row() { poll row_starts "$1" "$2" || fail "row $1 never started with '$2'"; }

expect_row() {
  row_starts "$1" "$2" || fail "row $1: expected to start with '$2', got '$(row "$1")'"
}

# The thumb of the scroll bar (■) stands in column 80 of this screen row only.
expect_thumb() {
  local want="$1" r
  for r in $(seq 2 23); do
    local line
    line="$(row "$r")"
    if [[ "$line" == *"■" ]]; then
      [ "$r" -eq "$want" ] || fail "thumb on row $r, expected row $want"
    else
      [ "$r" -ne "$want" ] || fail "no thumb on row $want"
    fi
  done
}

# First screen: the file's first line at the top left, the status row at the bottom.
wait_for "APUA"
expect_row 1 "DORVANTO-TESTI: ensimmäinen rivi"
expect_row 2 "Rivi 02  ÄÖ äö"
expect_row 24 "Rivi 24"
expect_row 25 " ESC: LOPETA"
[[ "$(row 1)" == *"▲" ]] || fail "no scroll bar arrow: $(row 1)"
[[ "$(row 24)" == *"▼" ]] || fail "no scroll bar arrow: $(row 24)"
expect_thumb 2
# The viewer draws on the alternate screen; the cursor waits, unseen, on the last cell.
[ "$(pane '#{alternate_on}')" = 1 ] || fail "not on the alternate screen"
[ "$(pane '#{cursor_x},#{cursor_y}')" = "79,24" ] || fail "cursor at $(pane '#{cursor_x},#{cursor_y}')"
[ "$(pane '#{cursor_flag}')" = 0 ] || fail "cursor shown on the blue-on-blue cell"

# PgDn: 24 lines on; the file has 60 lines, so the thumb moves to 24 / (60 / 22) = 12.
tmux -L "$socket" send-keys -t e2e PageDown
wait_row 1 "Rivi 25"
expect_row 24 "Rivi 48"
expect_thumb 13

# Up: one line back.
tmux -L "$socket" send-keys -t e2e Up
wait_row 1 "Rivi 24"
expect_thumb 12

# The capitals Q and I page like PgDn and PgUp, P and H step like Down and Up.
tmux -L "$socket" send-keys -t e2e Q
wait_row 1 "Rivi 48"
tmux -L "$socket" send-keys -t e2e I
wait_row 1 "Rivi 24"
tmux -L "$socket" send-keys -t e2e P
wait_row 1 "Rivi 25"
tmux -L "$socket" send-keys -t e2e H
wait_row 1 "Rivi 24"

# Esc alone leaves after the fade.
tmux -L "$socket" send-keys -t e2e Escape
wait_for "MODES-DONE"
out="$(screen)"
grep -q "^Remember: " <<<"$out" || fail "no Remember line"
grep -q "STATUS=0" <<<"$out" || fail "wrong exit status"
# Canonical mode and echo are back on.
grep -qE "(^| )icanon " <<<"$out" || fail "terminal not in canonical mode"
grep -qE "(^| )echo " <<<"$out" || fail "terminal echo not restored"
# The viewer's screen is gone: we are back on the normal screen, cursor shown.
if grep -q "ESC: LOPETA" <<<"$out"; then fail "alternate screen not left"; fi
[ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(pane '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
echo "helpview end-to-end: ok"
