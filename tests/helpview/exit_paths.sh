#!/usr/bin/env bash
# The viewer's ways out other than Esc: no help file, no terminal, a terminal too
# small, and the signals that end it, which must still give the terminal back.
set -euo pipefail

viewer="$(realpath "$1")"
fixture="$(realpath "$2")"

# Run from inside another tmux, the private server must still be our own; its
# panes run their commands with a POSIX shell whatever the user's login shell is.
unset TMUX
export SHELL=/bin/sh

work="$(mktemp -d)"
socket="helpview-exit-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

# No help file: the message without a line end, nothing else, status 1.
mkdir "$work/empty"
status=0
(cd "$work/empty" && "$viewer" >"$work/out" 2>"$work/err" </dev/null) || status=$?
[ "$status" -eq 1 ] || fail "missing file: status $status"
printf 'Hommaa itsellesi DORVANTO.HLP' | cmp -s - "$work/out" || fail "missing file: wrong output: $(cat -A "$work/out")"
[ ! -s "$work/err" ] || fail "missing file: something on stderr"

# A FIFO or a folder in the help file's place is no help file: the same message, at once (a FIFO
# must not hold the viewer waiting for a writer; the timeout only guards against a hang).
for kind in fifo folder; do
  rm -rf "$work/odd" && mkdir "$work/odd"
  if [ "$kind" = fifo ]; then mkfifo "$work/odd/dorvanto.hlp"; else mkdir "$work/odd/dorvanto.hlp"; fi
  status=0
  (cd "$work/odd" && timeout 60 "$viewer" >"$work/out" 2>"$work/err" </dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "$kind as help file: status $status"
  printf 'Hommaa itsellesi DORVANTO.HLP' | cmp -s - "$work/out" || fail "$kind as help file: wrong output"
done

# Not a terminal: one line on stderr, nothing on stdout, status 2.
mkdir "$work/files"
cp "$fixture" "$work/files/dorvanto.hlp"
status=0
(cd "$work/files" && "$viewer" >"$work/out" 2>"$work/err" </dev/null) || status=$?
[ "$status" -eq 2 ] || fail "no terminal: status $status"
[ ! -s "$work/out" ] || fail "no terminal: something on stdout"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "no terminal: not one stderr line: $(cat "$work/err")"

screen() { tmux -L "$socket" capture-pane -p -t "$1"; }
# Polls every 50 ms, up to 30 s: a slow or sanitizer build only takes longer.
wait_for() {
  local pane="$1" text="$2"
  for _ in $(seq 1 600); do
    if screen "$pane" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  screen "$pane" >&2
  fail "never appeared: $text"
}
after='echo "STATUS=$?"; stty -a | tr " ;" "\n\n" | grep -E "^-?(icanon|echo)\$" | tr "\n" " "; echo MODES-DONE; exec sleep 600'

# A terminal smaller than 80x25: one clear line, status 2.
tmux -L "$socket" -f /dev/null new-session -d -x 79 -y 25 -s small \
  "cd '$work/files' && '$viewer' 2>'$work/err-small'; $after"
wait_for small "MODES-DONE"
screen small | grep -q "STATUS=2" || fail "small terminal: wrong status: $(screen small)"
[ "$(wc -l <"$work/err-small")" -eq 1 ] || fail "small terminal: not one stderr line"
grep -q "80x25" "$work/err-small" || fail "small terminal: message does not say the size needed"

# A signal from elsewhere while showing the help: the viewer ends as the signal
# would (status 128 + its number), with the terminal's modes and normal screen back.
for case in TERM:143 HUP:129 QUIT:131; do
  sig="${case%%:*}" status="${case##*:}" pane="sig$sig"
  tmux -L "$socket" new-session -d -x 80 -y 25 -s "$pane" \
    "ulimit -c 0; cd '$work/files' && '$viewer'; $after"
  wait_for "$pane" "APUA"
  shell_pid="$(tmux -L "$socket" list-panes -t "$pane" -F '#{pane_pid}')"
  viewer_pid="$(pgrep -P "$shell_pid" -x "$(basename "$viewer" | cut -c1-15)" || true)"
  [ -n "$viewer_pid" ] || fail "SIG$sig: the viewer's process was not found"
  kill -"$sig" "$viewer_pid"
  wait_for "$pane" "MODES-DONE"
  out="$(screen "$pane")"
  grep -q "STATUS=$status" <<<"$out" || fail "SIG$sig: wrong status: $out"
  grep -qE "(^| )icanon " <<<"$out" || fail "SIG$sig: terminal left raw: $out"
  grep -qE "(^| )echo " <<<"$out" || fail "SIG$sig: echo not restored: $out"
  if grep -q "ESC: LOPETA" <<<"$out"; then fail "SIG$sig: alternate screen not left"; fi
  [ "$(tmux -L "$socket" display-message -p -t "$pane" '#{alternate_on}#{cursor_flag}')" = 01 ] ||
    fail "SIG$sig: alternate screen or hidden cursor left behind"
done
# A stop sent from elsewhere: while stopped the terminal is back to normal; when
# continued the viewer takes it again, draws its screen anew and still works.
tmux -L "$socket" new-session -d -x 80 -y 25 -s stop \
  "cd '$work/files' && '$viewer'; $after"
wait_for stop "APUA"
shell_pid="$(tmux -L "$socket" list-panes -t stop -F '#{pane_pid}')"
viewer_pid="$(pgrep -P "$shell_pid" -x "$(basename "$viewer" | cut -c1-15)" || true)"
[ -n "$viewer_pid" ] || fail "SIGTSTP: the viewer's process was not found"
pane_tty="$(tmux -L "$socket" display-message -p -t stop '#{pane_tty}')"
pane_state() { tmux -L "$socket" display-message -p -t stop '#{alternate_on}#{cursor_flag}'; }
poll_until() {
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}
back_to_normal() { [ "$(pane_state)" = 01 ] && stty -F "$pane_tty" -a | grep -qE "(^| )icanon( |$)"; }
viewing_again() { [ "$(pane_state)" = 10 ] && screen stop | grep -qF "APUA"; }
# The viewer gives the terminal back first and only then stops itself: a continue sent between the two
# would be lost, and the viewer would then stay stopped. So wait until it really is stopped.
stopped() { [ "$(awk '{ print $3 }' "/proc/$viewer_pid/stat" 2>/dev/null)" = T ]; }
kill -TSTP "$viewer_pid"
poll_until back_to_normal || fail "SIGTSTP: terminal not given back while stopped: $(pane_state)"
poll_until stopped || fail "SIGTSTP: the viewer did not stop"
kill -CONT "$viewer_pid"
poll_until viewing_again || fail "SIGTSTP: the viewer did not take the terminal again: $(pane_state)"
tmux -L "$socket" send-keys -t stop PageDown
wait_for stop "Rivi 48"
tmux -L "$socket" send-keys -t stop Escape
wait_for stop "MODES-DONE"
out="$(screen stop)"
grep -q "STATUS=0" <<<"$out" || fail "SIGTSTP: wrong status after continuing: $out"
grep -qE "(^| )icanon " <<<"$out" || fail "SIGTSTP: terminal left raw: $out"
# Ctrl-C typed in the viewer interrupts it the same way. (The pane's shell ignores
# it, as an interactive shell would, so that it lives on to report.)
tmux -L "$socket" new-session -d -x 80 -y 25 -s ctrlc \
  "trap '' INT; cd '$work/files' && '$viewer'; $after"
wait_for ctrlc "APUA"
tmux -L "$socket" send-keys -t ctrlc C-c
wait_for ctrlc "MODES-DONE"
out="$(screen ctrlc)"
grep -q "STATUS=130" <<<"$out" || fail "ctrl-c: wrong status: $out"
grep -qE "(^| )icanon " <<<"$out" || fail "ctrl-c: terminal left raw: $out"
if grep -q "ESC: LOPETA" <<<"$out"; then fail "ctrl-c: alternate screen not left"; fi
echo "helpview exit paths: ok"
