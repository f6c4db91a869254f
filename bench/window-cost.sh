#!/usr/bin/env bash
# What the window costs: runs the game under a private virtual X display (Xvfb, so software OpenGL
# where OpenGL is used) on its title, in play and in a three-player Battle, and prints for each the
# share of one core the whole program takes and how many pictures it presents a second; and the time
# from start to the first picture that is not all black.
#   bash bench/window-cost.sh [GAMEDATA_DIR] [SECONDS]   (default: build/gamedata, 10 s per screen)
# Needs Xvfb (bash scripts/install-deps.sh --tests installs it). No sound: SDL's silent audio driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
gamedata=$(cd "${1:-$root/build/gamedata}" && pwd)
seconds=${2:-10}
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed (bash scripts/install-deps.sh --tests)" >&2
  exit 1
fi
[ -x "$gamedata/dorvanto" ] || { echo "no game in $gamedata (build it first)" >&2; exit 1; }
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A display number nobody uses: Xvfb picks it and writes it down.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
read -r display < "$work/display"
[ -n "$display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

cp -r "$gamedata"/. "$work/game"
cat > "$work/title.keys" << 'KEYS'
# Nothing pressed: the title goes on.
KEYS
cp "$root/tests/content/level1.keys" "$work/play.keys"
{
  echo "# Battle for three: the mode row to Battle, the players row to three, start, past the briefing;"
  echo "# then all three walk to and fro and throw whenever they can."
  printf '%s\n' "500 tap down" "700 tap right" "900 tap up" "1100 tap right" "1300 tap 1" "4000 tap space"
  printf '%s\n' "4600 down backspace" "4600 down n"
  t=4600
  while [ $t -lt 200000 ]; do
    printf '%s\n' "$t down right" "$t down a" "$t down l"
    t=$((t + 1500))
    printf '%s\n' "$t up right" "$t up a" "$t up l" "$t down left" "$t down d" "$t down j"
    t=$((t + 1500))
    printf '%s\n' "$t up left" "$t up d" "$t up j"
  done
} > "$work/battle.keys"

# screen, key script, when counting starts (ms on the game's clock)
printf '%-8s %10s %14s %18s\n' screen "CPU share" "presents/s" "first picture"
for run in "title title 2000" "play play 6000" "battle battle 6000"; do
  set -- $run
  from=$3
  until=$((from + seconds * 1000))
  line=$(cd "$work/game" && env XDG_CONFIG_HOME="$work/config" DISPLAY=":$display" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy DORVANTO_WINDOW_STATS="$from" ./dorvanto --seed 1 --keys "$work/$2.keys" \
    --until "$until" 2>&1 > /dev/null | grep '^window stats:' || true)
  if [ -z "$line" ]; then
    echo "$1: the game gave no figures" >&2
    exit 1
  fi
  # window stats: S s counted, C s of CPU, P presents, first picture at F ms
  echo "$line" | awk -v screen="$1" '{
    s = $3; c = $6; p = $10; f = $15
    printf "%-8s %9.1f%% %14.1f %15.1f ms\n", screen, (s > 0 ? 100 * c / s : 0), (s > 0 ? p / s : 0), f }'
done
