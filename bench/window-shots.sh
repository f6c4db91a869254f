#!/usr/bin/env bash
# The window's picture of two builds of the game, pixel for pixel: each runs under a private virtual X
# display (Xvfb, software OpenGL) to a still screen (the Battle briefing), at several desktop sizes
# (so windows of several sizes), 4:3 and with square pixels; the window's inside is taken with
# ImageMagick's import and the two compared. For a change to the drawing path that must look the same.
# Full screen needs a window manager to give the window the display's size, which Xvfb alone lacks;
# window_tests compares the pictures of those sizes (1920x1080, 3840x2160 and others) with SDL's own.
#   bash bench/window-shots.sh OLD_GAMEDATA_DIR NEW_GAMEDATA_DIR [SHOTS_DIR]
# Prints one line a case and exits 1 if any differ; the shots stay in SHOTS_DIR when given.
# Needs Xvfb, xwininfo and ImageMagick (import, compare).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: bash bench/window-shots.sh OLD_GAMEDATA_DIR NEW_GAMEDATA_DIR [SHOTS_DIR]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
for tool in Xvfb xwininfo import compare; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
shots=${3:-$work/shots}
mkdir -p "$shots"
xvfb= game=
cleanup() {
  [ -z "$game" ] || kill "$game" 2> /dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The title's mode row to Battle, players to three, start: the briefing then waits for a key.
printf '%s\n' "500 tap down" "700 tap right" "900 tap up" "1100 tap right" "1300 tap 1" > "$work/still.keys"

# One shot: build, desktop size, game options; the window's inside as a PNG.
shoot() {
  local gamedata=$1 desktop=$2 out=$3
  shift 3
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 "${desktop}x24" -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
  xvfb=$!
  local number
  read -r number < "$work/display"
  rm -f "$work/display"
  rm -rf "$work/game"
  cp -r "$gamedata" "$work/game"
  (cd "$work/game" && exec env DISPLAY=":$number" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
    ./dorvanto --seed 1 --keys "$work/still.keys" --until 600000 "$@" > /dev/null 2>&1) &
  game=$!
  # The briefing is on from about 2 s of the game's clock (later where drawing is slow): the shot is
  # taken once two a second apart are the same.
  sleep 3
  local window= try
  for try in $(seq 60); do
    window=$(DISPLAY=":$number" xwininfo -root -tree | awk '/"Dorvanto"/ { print $1; exit }' || true)
    if [ -n "$window" ]; then
      DISPLAY=":$number" import -window "$window" "$work/a.png"
      sleep 1
      DISPLAY=":$number" import -window "$window" "$out"
      [ "$(compare -metric AE "$work/a.png" "$out" null: 2>&1 || true)" = 0 ] && break
    else
      sleep 1
    fi
  done
  [ -n "$window" ] || { echo "no window named Dorvanto" >&2; return 1; }
  kill "$game" 2> /dev/null || true
  wait "$game" 2> /dev/null || true
  game=
  kill "$xvfb" 2> /dev/null || true
  wait "$xvfb" 2> /dev/null || true
  xvfb=
}

status=0
# desktop, then the game's options
for run in "1280x1024" "1920x1080" "1024x768" "2560x1440" "2560x1600" "3840x2160" "1920x1080 --square-pixels" \
  "1366x768 --square-pixels"; do
  set -- $run
  name=$(echo "$run" | tr ' ' '_')
  shoot "$old" "$1" "$shots/old-$name.png" "${@:2}"
  shoot "$new" "$1" "$shots/new-$name.png" "${@:2}"
  size=$(identify -format '%wx%h' "$shots/new-$name.png")
  differ=$(compare -metric AE "$shots/old-$name.png" "$shots/new-$name.png" null: 2>&1 || true)
  if [ "$differ" = 0 ]; then
    echo "same: $run (inside $size)"
  else
    echo "DIFFERENT: $run (inside $size): $differ pixels"
    status=1
  fi
done
exit $status
