#!/usr/bin/env bash
# Pads, moved keys, the pause and short taps in the real program, on story level 1 and its key script.
#   controls.sh GAMEDATA_DIR CASE      CASE: pad2 | unplug | remap | badline | pause | tap | padgame
# A data file the build should have made and did not fails the test.
set -u
here=$(cd "$(dirname "$0")" && pwd)
gamedata=$(cd "$1" && pwd) case=$2
. "$(dirname "$0")/../support/need-data.sh"
need_data "$gamedata" dorvanto paajuttu.pcx joukkio.pcx midas.cfg level1.pcx
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$gamedata"/. "$work"/
cd "$work"
export XDG_CONFIG_HOME="$work/config"
mkdir -p config/dorvanto
route=$here/level1.keys

fail() { echo "FAIL: $*"; exit 1; }
# play KEYS TRACE UNTIL [more options]: the game headless with a fixed seed; stderr into TRACE.err.
play() {
  local keys=$1 trace=$2 until=$3
  shift 3
  ./dorvanto --headless --seed 1 --keys "$keys" --trace "$trace" --until "$until" "$@" >/dev/null 2>"$trace.err"
  [ $? -eq 3 ] || fail "run of $keys did not end at --until: $(cat "$trace.err")"
}
completes() { grep -q '"outcome":"LevelComplete"' "$1"; }
same() { cmp -s "$1" "$2" || fail "$1 and $2 differ: $(cmp "$1" "$2")"; }
# Key script lines at or after time $1 moved on by $2 ms.
shift_from() { awk -v T="$1" -v D="$2" '/^[0-9]/ { if ($1 >= T) $1 += D } { print }'; }
# The x of player $1 (from 1) in each trace line.
xs() { sed 's/.*"players":\[//' | awk -F'"x":' -v p="$1" '{ split($(p + 1), a, ","); print a[1] }'; }

case $case in
pad2)
  # Two commandos: 1 on the keyboard along the route, 2 wandering; once with its keys, once with the
  # second pad (the first pad sets two players on the title, then stays idle). The traces are the
  # same frame for frame, through the whole room.
  moves2='6000 +d|6600 -d|7000 +tab|7100 -tab|8000 +a|8300 -a|9000 +grave|9040 -grave|9500 +d|9600 +tab|9700 -tab|10400 -d|12000 +s|12500 -s|13000 +a|13900 -a|14000 +tab|14050 -tab'
  { cat "$route"; echo "600 tap right"
    tr '|' '\n' <<<"$moves2" | sed 's/ +/ down /; s/ -/ up /'; } >keys.keys
  { cat "$route"; echo "600 pad 7 tap dpright"; echo "0 pad 7 connect"; echo "0 pad 3 connect"
    tr '|' '\n' <<<"$moves2" | sed 's/ +d$/ pad 3 down dpright/; s/ -d$/ pad 3 up dpright/;
      s/ +tab$/ pad 3 down a/; s/ -tab$/ pad 3 up a/; s/ +a$/ pad 3 axis leftx -32768/; s/ -a$/ pad 3 axis leftx 0/;
      s/ +grave$/ pad 3 down x/; s/ -grave$/ pad 3 up x/; s/ +s$/ pad 3 axis lefty 30000/; s/ -s$/ pad 3 axis lefty 0/'; } >pad.keys
  play keys.keys keys.json 60000
  play pad.keys pad.json 60000
  completes pad.json || fail "the room was not completed"
  [ "$(xs 2 <pad.json | sort -u | wc -l)" -gt 10 ] || fail "commando 2 hardly moved"
  same keys.json pad.json
  ;;
unplug)
  # The second pad is pulled out while commando 2 jumps and runs: its keys are let go at once, as
  # if its keyboard keys had been let go at that moment.
  { cat "$route"; echo "600 tap right"; printf '6000 down tab\n6000 down d\n6100 up tab\n6100 up d\n'; } >keys.keys
  { cat "$route"; echo "600 tap right"; echo "0 pad 1 connect"; echo "0 pad 2 connect"
    printf '6000 pad 2 down a\n6000 pad 2 axis leftx 32767\n6100 pad 2 disconnect\n'; } >pad.keys
  play keys.keys keys.json 60000
  play pad.keys pad.json 60000
  same keys.json pad.json
  awk -F'"t":' '{ split($2, a, ","); t = a[1] } t > 6010 && t < 6090 && /"held":\[([0-9]+,)*15[],]/ { seen = 1 }
                t > 6130 && t < 7000 && /"held":\[([0-9]+,)*(15|32)[],]/ { late = 1 } END { exit !(seen && !late) }' pad.json ||
    fail "commando 2's keys were not held while the pad was in, or still held after it left"
  ;;
remap)
  # Commando 1's keys moved in the settings file: the route played with the new keys is the same
  # game; played with the old keys, he stands still.
  printf '# my keys\nplayer1 left = z\nplayer1 right = x\nplayer1 jump = rctrl\nplayer1 fire = lctrl kp0\n' \
    >config/dorvanto/controls.conf
  sed 's/ left$/ z/; s/ right$/ x/; s/ enter$/ rctrl/; s/ backspace$/ lctrl/' "$route" >moved.keys
  XDG_CONFIG_HOME=/nonexistent play "$route" ref.json 60000
  play moved.keys moved.json 60000
  same ref.json moved.json
  completes moved.json || fail "the room was not completed with the moved keys"
  [ -s moved.json.err ] && fail "a good settings file gave messages: $(cat moved.json.err)"
  play "$route" old.json 30000
  [ "$(xs 1 <old.json | sort -u | wc -l)" -eq 1 ] || fail "the old keys still move commando 1"
  ;;
badline)
  # A bad line is named with the file and its number and left out; the lines around it apply.
  printf 'player1 jump = nosuchkey\nplayer1 right = x\nplayer2 fire\n' >config/dorvanto/controls.conf
  sed 's/ right$/ x/' "$route" >moved.keys
  play moved.keys moved.json 60000
  completes moved.json || fail "the room was not completed"
  grep -qx "dorvanto: $work/config/dorvanto/controls.conf: line 1: unknown key 'nosuchkey'; line ignored" moved.json.err ||
    fail "line 1 not named: $(cat moved.json.err)"
  grep -q "controls.conf: line 3: no '='" moved.json.err || fail "line 3 not named: $(cat moved.json.err)"
  [ "$(grep -c . moved.json.err)" -eq 2 ] || fail "more messages than bad lines: $(cat moved.json.err)"
  ;;
pause)
  # Paused twice: by F12 while the title fades in (1 s) and by the script in the middle of the room
  # (2 s); a key tapped, a pad plugged in and its button pressed during the pause reach nothing. The
  # trace is the same; the fade goes on where it stood (the same screens at the same game times,
  # and the screen stands still while paused); the WAV is the same with the paused stretches silent.
  play "$route" ref.json 60000 --audio-out ref.wav --shot 100:ref-100.png --shot 150:ref-150.png
  { shift_from 10000 2000 <"$route" | shift_from 100 1000
    printf '100 tap f12\n1100 tap f12\n11000 pause\n11500 tap l\n12000 pad 1 connect\n12100 pad 1 down a\n13000 resume\n13500 pad 1 up a\n'; } >paused.keys
  play paused.keys paused.json 63000 --audio-out paused.wav --shot 600:paused-600.png --shot 1150:paused-1150.png
  same ref.json paused.json
  same ref-100.png paused-600.png
  same ref-150.png paused-1150.png
  cmp -s ref-100.png ref-150.png && fail "the title does not change from 100 to 150 ms: no fade to resume"
  tail -c +45 ref.wav >ref.pcm
  tail -c +45 paused.wav >paused.pcm
  # 44100 frames a second of 4 bytes: the first pause at 100 ms for 1000 ms, the second at 10000 ms
  # of the game's clock for 2000 ms.
  a1=$((4410 * 4)) s1=$((44100 * 4)) a2=$((441000 * 4)) s2=$((88200 * 4))
  [ "$(stat -c %s paused.pcm)" -eq $(($(stat -c %s ref.pcm) + s1 + s2)) ] || fail "the WAV is not longer by the paused stretches"
  cmp -s -n $a1 ref.pcm paused.pcm || fail "music differs before the first pause"
  cmp -s -n $s1 <(tail -c +$((a1 + 1)) paused.pcm) /dev/zero || fail "the first pause is not silent"
  cmp -s -n $((a2 - a1)) <(tail -c +$((a1 + 1)) ref.pcm) <(tail -c +$((a1 + s1 + 1)) paused.pcm) ||
    fail "music differs between the pauses"
  cmp -s -n $s2 <(tail -c +$((a2 + s1 + 1)) paused.pcm) /dev/zero || fail "the second pause is not silent"
  cmp -s <(tail -c +$((a2 + 1)) ref.pcm) <(tail -c +$((a2 + s1 + s2 + 1)) paused.pcm) || fail "music differs after the pauses"
  # The music really plays around both pauses (silence would prove nothing).
  [ "$(tail -c +$((a1 - 4000)) ref.pcm | head -c 8000 | tr -d '\0' | wc -c)" -gt 1000 ] || fail "no music at the first pause"
  [ "$(tail -c +$((a2 - 4000)) ref.pcm | head -c 8000 | tr -d '\0' | wc -c)" -gt 1000 ] || fail "no music at the second pause"
  ;;
tap)
  # Ten taps of 1 ms on the right arrow, each shorter than a frame: each is seen in one frame and
  # moves commando 1.
  printf '1000 tap 1\n4000 tap space\n' >still.keys
  { cat still.keys; for k in 0 1 2 3 4 5 6 7 8 9; do t=$((6000 + k * 150)); echo "$t down right"; echo "$((t + 1)) up right"; done; } >taps.keys
  play still.keys still.json 9000
  play taps.keys taps.json 9000
  [ "$(grep -c '"held":\[77\]' taps.json)" -eq 10 ] || fail "$(grep -c '"held":\[77\]' taps.json) frames saw a tap, not 10"
  [ "$(xs 1 <taps.json | tail -1)" -gt "$(xs 1 <still.json | tail -1)" ] || fail "the taps did not move commando 1"
  ;;
padgame)
  # The whole Team game of game.keys, title to ending, played with one pad and no key: Start on the
  # title, the d-pad through the briefings and the rooms, A to jump, X to throw, Back at the end.
  # The same game frame for frame, and the same screen at the end.
  { echo "0 pad 4 connect"
    sed -E 's/ tap 1$/ pad 4 tap start/; s/ tap space$/ pad 4 tap dpdown/; s/ tap esc$/ pad 4 tap back/;
            s/ (down|up) (left|right|up|down)$/ pad 4 \1 dp\2/; s/ (down|up) enter$/ pad 4 \1 a/;
            s/ (down|up) backspace$/ pad 4 \1 x/' "$here/game.keys"; } >pad.keys
  if grep -v '^#' pad.keys | grep -qv ' pad 4 '; then fail "a key is left in the pad's script: $(grep -v '^#' pad.keys | grep -v ' pad 4 ' | head -1)"; fi
  # The run stops a second before the script's last key (Esc on the ending), however long the rooms are.
  until=$(( $(grep -v '^#' "$here/game.keys" | tail -1 | cut -d' ' -f1) - 1000 ))
  play "$here/game.keys" keys.json "$until" --shot "$((until - 1000)):keys.png"
  play pad.keys pad.json "$until" --shot "$((until - 1000)):pad.png"
  grep -q '"level":10,"outcome":"LevelComplete"' pad.json || fail "the game was not played to its end"
  same keys.json pad.json
  same keys.png pad.png
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "$case: ok"
