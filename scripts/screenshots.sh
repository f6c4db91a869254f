#!/usr/bin/env bash
# Takes the README screenshots from the real program, headless, in a copy of the built data folder:
# the title, the story screen, the hiscore table, a briefing, three rooms in play and a Battle.
#   bash scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build, OUTPUT_DIR to docs/screenshots. Builds the game and its data first
# when they are missing. The pictures are the game's 320x200 screen doubled with square pixels.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" 2>/dev/null && pwd || echo "${1:-$here/build}")"
output="${2:-$here/docs/screenshots}"
data="$build/gamedata"
seed=7

if [ ! -x "$data/dorvanto" ] || ! ls "$data"/*.pcx >/dev/null 2>&1; then
  cmake -S "$here" -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
fi
mkdir -p "$output"
output="$(cd "$output" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A fresh copy of the data folder for every run, so that no run sees the hiscores of another and
# the player's own table in the data folder is never touched.
fresh() {
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp -r "$data"/. "$work/game"/
  rm -f "$work/game/dorvanto.dat"
}

# play KEYS UNTIL [--trace FILE] [MS:NAME ...]: one headless run; each MS:NAME becomes NAME.png.
play() {
  local keys=$1 until=$2
  shift 2
  local args=()
  if [ "${1:-}" = --trace ]; then
    args+=(--trace "$2")
    shift 2
  fi
  local shot
  for shot in "$@"; do
    args+=(--shot "${shot%%:*}:$work/${shot#*:}.png")
  done
  local status=0
  (cd "$work/game" && ./dorvanto --headless --seed "$seed" --keys "$keys" --until "$until" "${args[@]}" \
    >/dev/null 2>"$work/stderr.txt") || status=$?
  if [ "$status" -ne 3 ]; then
    echo "the game ended with status $status before $until ms:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
}

# keep NAME: the shot, doubled without smoothing, into the output folder.
keep() {
  local from="$work/$1.png" to="$output/$1.png"
  if [ ! -s "$from" ]; then
    echo "no screenshot $1 was taken" >&2
    exit 1
  fi
  if command -v convert >/dev/null 2>&1; then
    convert "$from" -filter point -resize 200% -strip "$to"
  else
    cp "$from" "$to"
  fi
  echo "$to"
}

# The title, the story screen, the hiscore table and the first briefing, in one run.
cat >"$work/screens.keys" <<'EOF'
# story screen, back to the title
3000 tap 2
6500 tap space
# hiscore table, back to the title
9000 tap 3
12500 tap space
# a Team game: the first briefing
15000 tap 1
EOF
fresh
play "$work/screens.keys" 18000 2500:title 5500:story 11500:hiscore 17500:briefing
for name in title story hiscore briefing; do keep "$name"; done

# Three rooms in play. The recorded whole game of the content tests is played once to learn when
# each room is on the screen, then again with a shot in the middle of each; without it (or when it
# no longer reaches a room), the room is played as the first level for a few seconds instead.
rooms=(3 7 11)
game_keys="$here/tests/content/game.keys"
declare -A at=()
# The recorded game is played with the seed it was recorded with.
seed=1
if [ -f "$game_keys" ]; then
  fresh
  play "$game_keys" 1500000 --trace "$work/game.trace"
  for room in "${rooms[@]}"; do
    # Frames of the room's level index; the shot goes to the middle one.
    times=($(grep -o "\"t\":[0-9]*,\"frame\":[0-9]*,\"level\":$((room - 1)),\"outcome\":\"Continue\"" \
      "$work/game.trace" | sed 's/"t":\([0-9]*\),.*/\1/' || true))
    if [ ${#times[@]} -gt 100 ]; then at[$room]=${times[$((${#times[@]} / 2))]}; fi
  done
fi
shots=()
latest=0
for room in "${rooms[@]}"; do
  if [ -n "${at[$room]:-}" ]; then
    shots+=("${at[$room]}:level$room")
    if [ "${at[$room]}" -gt "$latest" ]; then latest=${at[$room]}; fi
  fi
done
if [ ${#shots[@]} -gt 0 ]; then
  fresh
  play "$game_keys" $((latest + 1000)) "${shots[@]}"
fi
seed=7
cat >"$work/room.keys" <<'EOF'
1000 tap 1
3500 tap space
5000 down right
5600 tap enter
6400 tap backspace
7200 tap enter
8000 up right
EOF
for room in "${rooms[@]}"; do
  if [ -z "${at[$room]:-}" ]; then
    fresh
    cp "$data/level$room.pcx" "$work/game/level1.pcx"
    play "$work/room.keys" 9000 8500:"level$room"
  fi
  keep "level$room"
done

# A Battle of three in the first arena: Down, Right makes it a Battle of two, Up, Left three.
# Played once to find a grenade bursting, then again with the shot on that frame.
cat >"$work/battle.keys" <<'EOF'
1000 tap down
1300 tap right
1600 tap up
1900 tap left
2500 tap 1
5000 tap space
6500 down right
6500 down a
6700 tap enter
6700 tap tab
6700 tap b
7300 tap backspace
7300 tap grave
7300 tap n
7600 up right
7600 down d
7900 tap enter
8000 up a
8000 down l
8300 tap tab
8600 tap b
9000 tap backspace
9100 tap grave
9200 tap n
9600 up d
9600 down j
9800 tap backspace
9900 tap n
10000 tap grave
10400 up l
10400 up j
10600 tap backspace
10700 tap grave
10800 tap n
EOF
fresh
play "$work/battle.keys" 12000 --trace "$work/battle.trace"
# In the frame in which a grenade ends (its grenadeY drops to 0) the burst is on the screen until
# the frame is copied; a shot just after the frame before it is taken at that frame's wait.
burst=$(awk '{
    t = ""
    if (match($0, /"t":[0-9]+/)) t = substr($0, RSTART + 4, RLENGTH - 4) + 0
    n = 0; s = $0; ended = 0
    while (match(s, /"grenadeY":-?[0-9]+/)) {
      v = substr(s, RSTART + 11, RLENGTH - 11) + 0
      if (last[n] > 0 && v <= 0) ended = 1
      last[n] = v; n++; s = substr(s, RSTART + RLENGTH)
    }
    if (ended && t > 8000 && !found) { print lastT + 1; found = 1 }
    lastT = t
  }' "$work/battle.trace" 2>/dev/null || true)
fresh
play "$work/battle.keys" 12000 "${burst:-10000}:battle"
keep battle
