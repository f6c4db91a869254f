#!/usr/bin/env bash
# Writes the key scripts of the content tests: one per story level and one for the secret level,
# each found by the level checker and played through with the enemies, and one that plays a whole
# Team game from the title to the ending. Run by hand after changing a level or the game's timing;
# the scripts are kept beside this file.
#   make-keys.sh BUILD_DIR            (the data folder is BUILD_DIR/gamedata, or $GAMEDATA)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
gamedata=${GAMEDATA:-$build/gamedata}
checker=$build/tools/levelcheck/levelcheck
seed=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$gamedata"/. "$work"/
cp "$gamedata/level1.pcx" "$work/story1.pcx"

# Runs the game in the work folder: play KEYS UNTIL_MS; the trace is left in trace.json.
play() {
  (cd "$work" && ./dorvanto --headless --seed "$seed" --keys "$1" --trace trace.json --until "$2" \
     >/dev/null 2>&1 || true)
}
# The "t" of a trace line.
time_of() { sed 's/^{"t":\([0-9]*\),.*/\1/'; }
# The "t" of the first traced frame of level index $1 (the trace's own numbering, from 0).
first_frame_of() { awk -v level="\"level\":$1," 'index($0, level) { print; exit }' "$work/trace.json" | time_of; }
check() {  # check PICTURE FIRST_FRAME_MS OUT_BODY DRAWS_BEFORE; sets $drawn to the level's own draws
  "$checker" "$1" --keys "$3" --first-frame "$2" --frame-ms "$period" --seed "$seed" --draws "$4" \
    | tee "$work/check.txt"
  drawn=$(sed -n 's/^random draws during the level: \([0-9]*\)$/\1/p' "$work/check.txt")
}

# The title: "1" starts a one-player Team game; any key ends the briefing.
prefix=$'1000 tap 1\n4000 tap space\n'
printf '%s' "$prefix" > "$work/prefix.keys"
play prefix.keys 6000
first=$(first_frame_of 0)
period=$(( $(sed -n 2p "$work/trace.json" | time_of) - first ))
echo "the first frame ends at $first ms; a frame takes $period ms"
# The random numbers the title drew before the level, told from the wanderers of the second level.
cp "$gamedata/level2.pcx" "$work/level1.pcx"
play prefix.keys $((first + 3000))
before=$("$checker" "$gamedata/level2.pcx" --seed "$seed" --calibrate "$work/trace.json" \
  | sed -n 's/^with the enemies (\([0-9]*\) draws.*/\1/p')
echo "the title draws $before random numbers before a level starts"

for n in 1 2 3 4 5 6 7 8 9 10 11; do
  check "$gamedata/level$n.pcx" "$first" "$work/body.keys" "$before"
  {
    echo "# Story level $n played as the first: commando 1 alone, on the level checker's path,"
    echo "# fire held so that a grenade leaves whenever one is ready."
    printf '%s' "$prefix"
    cat "$work/body.keys"
  } > "$here/level$n.keys"
done
cp "$work/story1.pcx" "$work/level1.pcx"

# The secret level: Home and both Shifts on the first level, then a key for its briefing.
secret=$'# The secret level, entered with its key combination on the first level.\n'"$prefix"
secret+="$((first + 200)) down home"$'\n'"$((first + 200)) down lshift"$'\n'"$((first + 200)) down rshift"$'\n'
secret+="$((first + 240)) up home"$'\n'"$((first + 240)) up lshift"$'\n'"$((first + 240)) up rshift"$'\n'
secret+="$((first + 4000)) tap space"$'\n'
printf '%s' "$secret" > "$work/secret.keys"
play secret.keys $((first + 7000))
secretFirst=$(awk -v after=$((first + 4000)) '/"level":0,/ { t = substr($0, 6) + 0; if (t > after) { print t; exit } }' \
  "$work/trace.json")
# The first level has no wanderers, so its frames before the jump draw nothing.
check "$gamedata/salaja.pcx" "$secretFirst" "$work/body.keys" "$before"
{ printf '%s' "$secret"; cat "$work/body.keys"; } > "$here/salaja.keys"

# The whole game: each level's keys from its own first frame on, a key for each briefing.
game=$'# A whole Team game: the title, all eleven story levels, the ending.\n'"$prefix"
start=$first
draws=$before
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  index=$((n - 1))
  printf '%s' "$game" > "$work/game.keys"
  play game.keys $((start + 4500))
  levelFirst=$(first_frame_of "$index")
  check "$gamedata/level$n.pcx" "$levelFirst" "$work/body.keys" "$draws"
  draws=$((draws + drawn))
  game+="# level $n"$'\n'"$(cat "$work/body.keys")"$'\n'
  # After the exit: the wipe, then the next briefing waits for a key.
  printf '%s' "$game" > "$work/game.keys"
  play game.keys $((levelFirst + 200000))
  done_at=$(awk '/"outcome":"LevelComplete"/ { line = $0 } END { print line }' "$work/trace.json" | time_of)
  if [ -z "$done_at" ]; then echo "level $n was not completed in the whole game"; exit 1; fi
  if [ "$n" -lt 11 ]; then game+="$((done_at + 3000)) tap space"$'\n'; fi
  start=$((done_at + 3000))
done
game+="$((done_at + 30000)) tap esc"$'\n'
printf '%s' "$game" > "$here/game.keys"
echo "written: level1..11.keys, salaja.keys, game.keys"
