#!/usr/bin/env bash
# What the window costs: runs the game under a private virtual X display (Xvfb, so software OpenGL
# where OpenGL is used) on its title, in play and in a three-player Battle, and prints for each the
# share of one core the whole program takes and how many pictures it presents a second; and the time
# from start to the first picture that is not all black.
#   bash bench/window-cost.sh [--peer 'COMMAND...'] [--desktop WxH] [GAMEDATA_DIR] [SECONDS]
#   (default: build/gamedata, 10 s per screen, a 1280x1024 desktop, where the window is 960x720)
# With --peer, another program is measured first on the same display, for as long, after 3 s to get
# going (its own home folder, so no settings of yours; SDL's silent audio driver), and each screen's
# share is also given as a ratio to the peer's. The peer is the user's: nothing here depends on it.
# --desktop sizes the display, and so the game's window (the largest whole multiple of 320x240 that
# leaves some desktop around it: 1280x960 on 1920x1080, 2560x1920 on 3840x2160).
# Needs Xvfb (bash scripts/install-deps.sh --tests installs it). No sound: SDL's silent audio driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bash bench/window-cost.sh [--peer 'COMMAND...'] [--desktop WxH] [GAMEDATA_DIR] [SECONDS]"
peer=
desktop=1280x1024
while [ $# -gt 0 ]; do
  case $1 in
    --peer)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "$usage" >&2; exit 2; }
      peer=$2
      shift 2
      ;;
    --desktop)
      [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+x[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
      desktop=$2
      shift 2
      ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
gamedata=$(cd "${1:-$root/build/gamedata}" && pwd)
seconds=${2:-10}
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed (bash scripts/install-deps.sh --tests)" >&2
  exit 1
fi
[ -x "$gamedata/dorvanto" ] || { echo "no game in $gamedata (build it first)" >&2; exit 1; }
work=$(mktemp -d)
xvfb=
peer_pid=
cleanup() {
  [ -n "$peer_pid" ] && kill -- "-$peer_pid" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A display number nobody uses: Xvfb picks it and writes it down.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${desktop}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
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

# The CPU ticks so far of every process in one process group (a peer started through a wrapper
# counts with its children).
group_ticks() {
  local total=0 stat rest
  for stat in /proc/[0-9]*/stat; do
    read -r rest 2> /dev/null < "$stat" || continue
    rest=${rest##*) }
    set -- $rest
    # after the name: state ppid pgrp ... utime is the 12th, stime the 13th
    if [ "$3" = "$peer_pid" ]; then total=$((total + ${12} + ${13})); fi
  done
  echo "$total"
}

peer_share=
if [ -n "$peer" ]; then
  mkdir -p "$work/peer-home"
  # A group of its own (setsid), so that it and whatever it starts are measured and ended together.
  (cd "$work/peer-home" && exec env HOME="$work/peer-home" XDG_CONFIG_HOME="$work/peer-home/.config" \
    XDG_DATA_HOME="$work/peer-home/.local/share" DISPLAY=":$display" SDL_AUDIODRIVER=dummy \
    setsid bash -c "exec $peer" > "$work/peer.log" 2>&1) &
  peer_pid=$!
  sleep 3
  kill -0 "$peer_pid" 2> /dev/null || { echo "the peer ended at once:" >&2; tail -5 "$work/peer.log" >&2; exit 1; }
  hz=$(getconf CLK_TCK)
  t0=$(date +%s%N)
  c0=$(group_ticks)
  sleep "$seconds"
  c1=$(group_ticks)
  t1=$(date +%s%N)
  kill -- "-$peer_pid" 2> /dev/null || true
  wait "$peer_pid" 2> /dev/null || true
  peer_pid=
  peer_share=$(awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN { printf "%.1f", 100 * c / hz / (ns / 1e9) }')
  echo "peer: $peer_share% of a core ($peer)"
fi

# screen, key script, when counting starts (ms on the game's clock)
if [ -n "$peer_share" ]; then
  printf '%-8s %10s %14s %18s %12s\n' screen "CPU share" "presents/s" "first picture" "x the peer"
else
  printf '%-8s %10s %14s %18s\n' screen "CPU share" "presents/s" "first picture"
fi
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
  # window stats: S s counted, C s of CPU, P presents, first picture at F ms, U ms of CPU to it
  echo "$line" | awk -v screen="$1" -v peer="$peer_share" '{
    s = $3; c = $6; p = $10; f = $15
    share = (s > 0 ? 100 * c / s : 0)
    printf "%-8s %9.1f%% %14.1f %15.1f ms", screen, share, (s > 0 ? p / s : 0), f
    if (peer != "") printf " %11.2fx", (peer > 0 ? share / peer : 0)
    printf "\n" }'
done

# Start-up alone: the time to the first picture that is not all black, over several starts (the
# first one also loads the program and its libraries from disk, if the runs above have not).
starts=()
cpus=()
for _ in 1 2 3 4 5 6 7; do
  line=$(cd "$work/game" && env XDG_CONFIG_HOME="$work/config" DISPLAY=":$display" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy DORVANTO_WINDOW_STATS=0 ./dorvanto --seed 1 --keys "$work/title.keys" \
    --until 600 2>&1 > /dev/null | grep '^window stats:' || true)
  starts+=("$(echo "$line" | awk '{ print $15 }')")
  # (a game older than that figure leaves it out)
  cpus+=("$(echo "$line" | awk 'NF >= 17 { print $17 }')")
done
# The CPU time to get there is the same on a busy machine, where the time itself is not.
cpu=$(printf '%s\n' "${cpus[@]}" | sort -n | awk 'NF { v[++n] = $1 } END { if (n) printf ", %.1f ms of CPU", v[int((n + 1) / 2)] }')
printf '%s\n' "${starts[@]}" | sort -n | awk -v cpu="$cpu" '{ v[NR] = $1 } END {
  printf "start-up to the first picture: median %.1f ms of %d starts (%.1f to %.1f)%s\n",
    v[int((NR + 1) / 2)], NR, v[1], v[NR], cpu }'
