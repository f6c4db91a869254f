#!/usr/bin/env bash
# The game's real window under a private X server: it carries the game's 64x64 icon and asks for an
# inside of at least 320x240, as a window manager and a task bar see them.
#   window_test.sh GAMEDATA_DIR
# A missing Xvfb, xprop or xwininfo fails the test: scripts/install-deps.sh --tests installs them.
set -euo pipefail
gamedata=$1
for tool in Xvfb xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (scripts/install-deps.sh --tests installs it)" >&2; exit 1; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
xvfb= game=
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number the server picks itself and tells through a pipe: never one that is taken.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=":$number"
# On a busy machine the server can name its display a moment before it takes a client: the game would
# then find no display and say so. A client that gets in shows it is ready.
for _ in $(seq 300); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
xprop -root >/dev/null 2>&1 || fail "the X server on display :$number takes no clients"

cp -r "$gamedata" "$work/game"
rm -f "$work/game/dorvanto.dat"
(cd "$work/game" && SDL_AUDIODRIVER=dummy exec ./dorvanto --until 600000 >/dev/null 2>"$work/err.txt") &
game=$!

# Waits for the window and its properties; the limit guards only against a game that never opens one.
window= hints= icon=
for _ in $(seq 600); do
  kill -0 "$game" 2>/dev/null || { cat "$work/err.txt"; fail "the game ended before its window showed"; }
  # awk stops reading at the first match: xwininfo may then die of a broken pipe, which is no failure.
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"Dorvanto"/ { print $1; exit }' || true)
  if [ -n "$window" ]; then
    hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null || true)
    icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -n 1 || true)
    case $hints in *"minimum size"*) case $icon in *Icon*) break ;; esac ;; esac
  fi
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Dorvanto"
case $hints in *"program specified minimum size: 320 by 240"*) ;; *) fail "minimum size: $hints" ;; esac
case $icon in *"Icon (64 x 64)"*) ;; *) fail "icon: $icon" ;; esac
echo "window: icon 64x64, smallest inside 320x240"
