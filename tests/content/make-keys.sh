#!/usr/bin/env bash
# Writes the key scripts of the content tests: one per story level and one for the secret level,
# each found by the level checker and played through with the enemies, and one that plays a whole
# Team game from the title to the ending. Run by hand after changing a level or the game's timing;
# the scripts are kept beside this file.
#   make-keys.sh BUILD_DIR            (the data folder is BUILD_DIR/gamedata, or $GAMEDATA)
# The traces are read by the level checker alone: its one-line answers are shell assignments.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
gamedata=${GAMEDATA:-$build/gamedata}
checker=$build/tools/levelcheck/levelcheck
seed=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$gamedata"/. "$work"/

# Runs the game in the work folder: play KEYS UNTIL_MS; the trace is left in trace.json.
play() {
  (cd "$work" && ./dorvanto --headless --seed "$seed" --keys "$1" --trace trace.json --until "$2" \
     >/dev/null 2>&1 || true)
}
# The run of level index $1 in the trace that starts after $2 ms: sets first_ms, last_ms, frame_ms,
# frames, outcome and draws_at_first.
segment() { eval "$("$checker" --read-trace "$work/trace.json" --level "$1" --after "${2:-0}")"; }
# check PICTURE LEVEL_INDEX [AFTER_MS]: the checker's way for the picture, timed by that level's run in
# the trace and played with the enemies on the random numbers the trace shows; its keys go to
# body.keys, and first_ms, frame_ms, draws_before, draws_in_level and frames are set.
check() {
  "$checker" "$1" --keys "$work/body.keys" --trace "$work/trace.json" --level "$2" --after "${3:-0}" \
    --seed "$seed" | tee "$work/check.txt"
  eval "$(sed -n 's/^keys: //p' "$work/check.txt")"
}

# The title: "1" starts a one-player Team game; any key ends the briefing.
prefix=$'1000 tap 1\n4000 tap space\n'
printf '%s' "$prefix" > "$work/prefix.keys"
play prefix.keys 6000
segment 0
first=$first_ms
echo "the first frame ends at $first ms; a frame takes $frame_ms ms"

# Each level played as the first: its own picture in place of the first level's.
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  cp "$gamedata/level$n.pcx" "$work/level1.pcx"
  play prefix.keys $((first + 1000))
  check "$gamedata/level$n.pcx" 0
  {
    echo "# Story level $n played as the first: commando 1 alone, on the level checker's path,"
    echo "# fire held so that a grenade leaves whenever one is ready."
    printf '%s' "$prefix"
    cat "$work/body.keys"
  } > "$here/level$n.keys"
done
cp "$gamedata/level1.pcx" "$work/level1.pcx"

# The secret level: Home and both Shifts on the first level, then a key for its briefing.
secret=$'# The secret level, entered with its key combination on the first level.\n'"$prefix"
secret+="$((first + 200)) down home"$'\n'"$((first + 200)) down lshift"$'\n'"$((first + 200)) down rshift"$'\n'
secret+="$((first + 240)) up home"$'\n'"$((first + 240)) up lshift"$'\n'"$((first + 240)) up rshift"$'\n'
secret+="$((first + 4000)) tap space"$'\n'
printf '%s' "$secret" > "$work/secret.keys"
play secret.keys $((first + 7000))
# The secret level runs with level index 0 again, after the first level's run.
check "$gamedata/salaja.pcx" 0 "$((first + 4000))"
{ printf '%s' "$secret"; cat "$work/body.keys"; } > "$here/salaja.keys"

# The whole game: each level's keys from its own first frame on, a key for each briefing.
game=$'# A whole Team game: the title, all eleven story levels, the ending.\n'"$prefix"
start=$first
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  index=$((n - 1))
  printf '%s' "$game" > "$work/game.keys"
  play game.keys $((start + 4500))
  check "$gamedata/level$n.pcx" "$index"
  levelFirst=$first_ms
  game+="# level $n"$'\n'"$(cat "$work/body.keys")"$'\n'
  # After the exit: the wipe, then the next briefing waits for a key.
  printf '%s' "$game" > "$work/game.keys"
  play game.keys $((levelFirst + 200000))
  segment "$index"
  if [ "$outcome" != LevelComplete ]; then echo "level $n was not completed in the whole game"; exit 1; fi
  done_at=$last_ms
  if [ "$n" -lt 11 ]; then game+="$((done_at + 3000)) tap space"$'\n'; fi
  start=$((done_at + 3000))
done
game+="$((done_at + 30000)) tap esc"$'\n'
printf '%s' "$game" > "$here/game.keys"
echo "written: level1..11.keys, salaja.keys, game.keys"
