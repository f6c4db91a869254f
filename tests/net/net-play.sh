#!/usr/bin/env bash
# Network games of headless processes on the loopback: the host takes any free port and writes it to
# a file, those who join read it there. Every machine's trace must be the same, line for line.
#   net-play.sh GAMEDATA_DIR CASE
#   CASE: two | three | others | refused | lost | battle-lost | battle-over | team-end | battle-end |
#         killed | version | desync
# The last two play once directly and once through net_relay ($NET_RELAY), a lossy, late network;
# battle-end builds its arena with the picture compiler ($DORPIC, its include folder $PICTURES).
# A data file the build should have made and did not fails the test.
set -u
here=$(cd "$(dirname "$0")" && pwd)
gamedata=$(cd "$1" && pwd) case=$2
. "$(dirname "$0")/../support/need-data.sh"
need_data "$gamedata" dorvanto paajuttu.pcx joukkio.pcx midas.cfg level1.pcx
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$gamedata"/. "$work"/
cd "$work"
export XDG_CONFIG_HOME="$work/config"
mkdir -p config/dorvanto

fail() {
  echo "FAIL: $*"
  for f in *.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
. "$here/net-keys.sh"
# host TRACE UNTIL PEERS [options]: the host in the background; its port is in $port afterwards.
host() {
  local trace=$1 until=$2 peers=$3
  shift 3
  rm -f port
  ./dorvanto --headless --seed 1 --trace "$trace" --until "$until" --host 127.0.0.1:0 --peers "$peers" \
    --port-file port "$@" >"$trace.out" 2>"$trace.err" &
  hostPid=$!
  hostTrace=$trace
  pids+=("$hostPid")
  # The file appears once the host listens; it is written whole (renamed into place).
  for _ in $(seq 1200); do
    [ -e port ] && break
    kill -0 "$hostPid" 2>/dev/null || fail "the host ended before listening"
    sleep 0.1
  done
  [ -e port ] || fail "the host wrote no port file"
  port=$(cat port)
}
# join TRACE UNTIL [options]: one who joins, in the background; its pid is appended to joiners.
joiners=()
join() {
  local trace=$1 until=$2
  shift 2
  ./dorvanto --headless --trace "$trace" --until "$until" --join "127.0.0.1:$port" "$@" >"$trace.out" 2>"$trace.err" &
  joiners+=($!)
  pids+=($!)
}
# ended PID STATUS WHAT: waits for a process and checks how it ended.
ended() {
  wait "$1"
  local status=$?
  [ "$status" -eq "$2" ] || fail "$3 ended with status $status, not $2"
}
# The title's keys of a Battle in arena $1 (the host's menu; the player count follows the machines).
battle() {
  printf '%s\n' "500 tap down" "600 tap right" "700 tap down" "800 tap down"
  local t=900
  for _ in $(seq "$1"); do echo "$t tap right"; t=$((t + 50)); done
  printf '%s\n' "2000 tap 1" "5000 tap space"
}
# wait_joined N: until the host has said that player N joined (players are numbered in that order).
wait_joined() {
  for _ in $(seq 1200); do
    grep -q "Player $1 has joined" "$hostTrace.out" && return
    kill -0 "$hostPid" 2>/dev/null || fail "the host ended while players joined"
    sleep 0.1
  done
  fail "player $1 never joined"
}
# said_once FILE LINE: the line is there once, and the end of the network game is told at most once.
said_once() {
  [ "$(grep -cx "$2" "$1")" = 1 ] || fail "$1 does not say once: $2"
  [ "$(grep -c "network game ended" "$1")" -le 1 ] || fail "$1 says more than once how the game ended"
}
# three_machines NAME UNTIL direct|relay: the host and two who join, with host.keys, join2.keys and
# join3.keys; through the relay, those who join reach the host only by way of it. The traces are
# NAME-host.json, NAME-join2.json and NAME-join3.json.
three_machines() {
  local name=$1 until=$2 via=$3
  joiners=()
  host "$name-host.json" "$until" 2 --keys host.keys --net-delay "${net_delay:-6}"
  if [ "$via" = relay ]; then
    rm -f relay-port
    "$NET_RELAY" --to "127.0.0.1:$port" --port-file relay-port --delay 50 --jitter 20 --drop 10 --seed 7 \
      2>"$name-relay.err" &
    relayPid=$!
    pids+=("$relayPid")
    for _ in $(seq 1200); do
      [ -e relay-port ] && break
      kill -0 "$relayPid" 2>/dev/null || fail "the relay ended before listening"
      sleep 0.1
    done
    [ -e relay-port ] || fail "the relay wrote no port file"
    port=$(cat relay-port)
  fi
  join "$name-join2.json" "$until" --keys join2.keys
  wait_joined 2
  join "$name-join3.json" "$until" --keys join3.keys
  ended "${joiners[0]}" 3 "player 2's machine"
  ended "${joiners[1]}" 3 "player 3's machine"
  ended "$hostPid" 3 "the host"
  if [ "$via" = relay ]; then
    kill -TERM "$relayPid"
    wait "$relayPid"
    dropped=$(sed -n 's/^net_relay: passed [0-9]*, dropped \([0-9]*\)$/\1/p' "$name-relay.err")
    [ "${dropped:-0}" -gt 0 ] || fail "the relay dropped nothing: $(cat "$name-relay.err")"
  fi
  same "$name-host.json" "$name-join2.json"
  same "$name-host.json" "$name-join3.json"
}
# ends_all NAME UNTIL: the same game, frame by frame, directly and through the relay. Callers give a
# long input delay ($net_delay pump points, about a second): through a late network a machine runs
# at most that far ahead of the others, so a short one would make the test crawl; the game is the
# same at any delay.
ends_all() {
  three_machines "$1-direct" "$2" direct
  three_machines "$1-relay" "$2" relay
  same "$1-direct-host.json" "$1-relay-host.json"
}
same() { cmp -s "$1" "$2" || fail "$1 and $2 differ: $(cmp "$1" "$2")"; }
completes() { grep -q '"outcome":"LevelComplete"' "$1"; }
# The x of player $1 (from 1) in each trace line.
xs() { sed 's/.*"players":\[//' | awk -F'"x":' -v p="$1" '{ split($(p + 1), a, ","); print a[1] }'; }
moved() { [ "$(xs "$1" <"$2" | sort -u | wc -l)" -gt 10 ] || fail "player $1 hardly moved in $2"; }

case $case in
two)
  # Player 2's machine uses player 1's keys and its own (tab jumps); both come out as player 2. The
  # host's menu tries for three players: a game of two machines has two.
  { route; echo "700 tap right"; } >host.keys
  { moves; echo "11000 tap tab"; } >join.keys
  host host.json 40000 1 --keys host.keys
  join join.json 40000 --keys join.keys
  ended "${joiners[0]}" 3 "the joiner"
  ended "$hostPid" 3 "the host"
  same host.json join.json
  completes host.json || fail "the room was not completed"
  moved 2 host.json
  ! grep -q '"alive":1[^]]*"alive":1[^]]*"alive":1' host.json || fail "a third commando played in a game of two"
  grep -q "you are player 2 of 2" join.json.out || fail "the joiner was not told it is player 2"
  ;;
others)
  # Keys of players that are not this machine's act for nobody: a joiner's player 3 keys, Esc and
  # typing, and the host's keys of player 2, leave the game exactly as without them.
  route >host.keys
  moves >join.keys
  host clean.json 30000 1 --keys host.keys
  join clean-join.json 30000 --keys join.keys
  ended "${joiners[0]}" 3 "the joiner"
  ended "$hostPid" 3 "the host"
  { route; printf '%s\n' "6500 down d" "7500 up d" "8200 tap tab"; } >host2.keys
  { moves; printf '%s\n' "6500 down j" "7500 up j" "8100 tap m" "8200 tap esc" "8300 type hello" "8400 tap pause"; } >join2.keys
  joiners=()
  host noisy.json 30000 1 --keys host2.keys
  join noisy-join.json 30000 --keys join2.keys
  ended "${joiners[0]}" 3 "the joiner"
  ended "$hostPid" 3 "the host"
  same clean.json clean-join.json
  same noisy.json noisy-join.json
  same clean.json noisy.json
  ;;
three)
  # Three commandos, one on each machine, through the whole room.
  { route; echo "700 tap right"; } >host.keys
  moves >join2.keys
  moves | awk '{ $1 += 700; print }' >join3.keys
  host host.json 40000 2 --keys host.keys
  join join2.json 40000 --keys join2.keys
  # Players are numbered in the order they join.
  wait_joined 2
  join join3.json 40000 --keys join3.keys
  ended "${joiners[0]}" 3 "player 2's machine"
  ended "${joiners[1]}" 3 "player 3's machine"
  ended "$hostPid" 3 "the host"
  same host.json join2.json
  same host.json join3.json
  moved 2 host.json
  moved 3 host.json
  grep -q "you are player 3 of 3" join3.json.out || fail "the second joiner was not told it is player 3"
  ;;
refused)
  # Other data files are refused, naming the file; the host goes on waiting for a good player.
  mkdir other
  cp -r "$gamedata"/. other/
  printf 'x' >>other/level1.pcx
  route >host.keys
  host host.json 20000 1 --keys host.keys
  (cd other && exec ./dorvanto --headless --until 20000 --join "127.0.0.1:$port" >../bad.out 2>../bad.err)
  status=$?
  [ "$status" -eq 1 ] || fail "the joiner with other data ended with status $status, not 1"
  grep -q "refused by the host: the data file level1.pcx differs from the host's" bad.err ||
    fail "the refusal does not name the file: $(cat bad.err)"
  join join.json 20000 --keys /dev/null
  ended "${joiners[0]}" 3 "the good joiner"
  ended "$hostPid" 3 "the host"
  same host.json join.json
  ;;
lost)
  # A player who leaves a Team game ends it for the other with one line; that machine goes back to
  # its title and plays on alone: its keys start a game of its own there.
  { route | awk '$1 < 11000'; printf '%s\n' "20000 tap 1" "23000 tap space"; } >host.keys
  host host.json 40000 1 --keys host.keys
  join join.json 12000 --keys /dev/null
  ended "${joiners[0]}" 3 "the joiner"
  ended "$hostPid" 3 "the host"
  said_once host.json.err "network game ended: player 2 has left the game"
  [ "$(wc -l <host.json)" -ge "$(wc -l <join.json)" ] || fail "the host stopped before the joiner left"
  # Nothing played between the title it went back to and the new game; the new game is played.
  ts() { sed 's/^{"t":\([0-9]*\),.*/\1/' "$1"; }
  [ -z "$(ts host.json | awk '$1 > 13000 && $1 < 20000')" ] || fail "the host played on after the joiner left"
  [ -n "$(ts host.json | awk '$1 > 24000')" ] || fail "the host's own game after the title did not start"
  ;;
battle-lost)
  # Three machines in a Battle; player 3's machine leaves. The other two play on, his commando out of
  # the game from the same frame on both.
  battle 2 >host.keys
  host host.json 30000 2 --keys host.keys
  join join2.json 30000 --keys /dev/null
  wait_joined 2
  join join3.json 15000 --keys /dev/null
  ended "${joiners[1]}" 3 "player 3's machine"
  ended "${joiners[0]}" 3 "player 2's machine"
  ended "$hostPid" 3 "the host"
  same host.json join2.json
  for f in host.json join2.json; do
    said_once "$f.err" "player 3 has left the game; the others play on without him"
    ! grep -q "network game ended" "$f.err" || fail "$f: the Battle did not play on"
  done
  # Player 3's machine saw the game as far as it went.
  cmp -s join3.json <(head -n "$(wc -l <join3.json)" host.json) || fail "player 3's trace is not the start of the host's"
  [ "$(xs 3 <join3.json | tail -n 1)" != "" ] || fail "player 3's machine traced nothing"
  tail -n 1 host.json | grep -q '"lives":10,"alive":1[^]]*"lives":10,"alive":1[^]]*"lives":0,"alive":0' ||
    fail "player 3's commando is still in the game: $(tail -n 1 host.json | cut -c1-400)"
  ;;
battle-over)
  # A Battle of two machines whose other player leaves is won by the one left; after its end screens
  # the network game is over, with one line, and this machine is back at its title.
  { battle 0; for t in $(seq 16000 1500 40000); do echo "$t tap space"; done; } >host.keys
  host host.json 60000 1 --keys host.keys
  join join.json 12000 --keys /dev/null
  ended "${joiners[0]}" 3 "the joiner"
  ended "$hostPid" 3 "the host"
  tail -n 1 host.json | grep -q '"outcome":"GameOver"' || fail "the Battle did not end: $(tail -n 1 host.json | cut -c1-200)"
  said_once host.json.err "player 2 has left the game; the others play on without him"
  said_once host.json.err "network game ended: player 2 has left the game"
  ;;
team-end)
  # Three machines through the whole of the first room, with the Team's scores.
  { route; echo "700 tap right"; } >host.keys
  moves >join2.keys
  moves | awk '{ $1 += 700; print }' >join3.keys
  # Until a little after the route's last key: the room is done by then, even with the long delay.
  net_delay=120 ends_all team $(($(route | awk '$1 > m { m = $1 } END { print m }') + 6000))
  completes team-direct-host.json || fail "the room was not completed"
  moved 2 team-direct-host.json
  moved 3 team-direct-host.json
  ;;
battle-end)
  # A Battle of three to its end, in an arena of the tests' own where commandos 2 and 3 land on coals
  # over and over while 1 stands safe, whatever they do: player 1 wins, with the same scores on all.
  rm -f S-*.pcx
  "$DORPIC" -I "$PICTURES" "$here/S-pit.pic" S-pit.pcx || fail "the test arena does not build"
  battle 0 >host.keys
  moves | awk '$1 < 9000 { $1 -= 3000; print }' >join2.keys
  moves | awk '$1 < 9000 { $1 -= 2500; print }' >join3.keys
  net_delay=120 ends_all battle 12000
  last=$(grep -m 1 '"outcome":"GameOver"' battle-direct-host.json) || fail "the Battle did not end"
  echo "$last" | grep -q '"players":\[{[^}]*"alive":1[^}]*},{[^}]*"alive":0[^}]*},{[^}]*"alive":0' ||
    fail "player 1 did not win: $(echo "$last" | cut -c1-400)"
  ;;
killed)
  # Player 3's machine stops dead in a Battle (SIGSTOP holds the game still on every machine, so the
  # kill lands in play): the other two hear nothing more from it, and after the timeout they play on.
  battle 0 >host.keys
  host host.json 60000 2 --keys host.keys
  join join2.json 60000 --keys /dev/null
  wait_joined 2
  join join3.json 60000 --keys /dev/null
  for _ in $(seq 1200); do
    [ "$(wc -l <join3.json)" -ge 20 ] && break
    sleep 0.05
  done
  [ "$(wc -l <join3.json)" -ge 20 ] || fail "player 3's machine never got into the Battle"
  kill -STOP "${joiners[1]}"
  kill -KILL "${joiners[1]}"
  ended "${joiners[1]}" 137 "player 3's machine"
  ended "${joiners[0]}" 3 "player 2's machine"
  ended "$hostPid" 3 "the host"
  same host.json join2.json
  for f in host.json join2.json; do
    said_once "$f.err" "player 3 has left the game; the others play on without him"
  done
  tail -n 1 host.json | grep -q '"lives":10,"alive":1[^]]*"lives":10,"alive":1[^]]*"lives":0,"alive":0' ||
    fail "player 3's commando is still in the game: $(tail -n 1 host.json | cut -c1-400)"
  ;;
version)
  # Another program version is refused, naming both; the host goes on waiting for a good player. The
  # version a machine names comes from a variable only tests set.
  route >host.keys
  host host.json 20000 1 --keys host.keys
  version=$(./dorvanto --version | sed 's/^Dorvanto //')
  DORVANTO_NET_TEST_VERSION=0.0-test ./dorvanto --headless --until 20000 --join "127.0.0.1:$port" >bad.out 2>bad.err
  status=$?
  [ "$status" -eq 1 ] || fail "the joiner of another version ended with status $status, not 1"
  [ "$(cat bad.err)" = "dorvanto: refused by the host: program version 0.0-test joining, $version on the host" ] ||
    fail "the refusal does not name both versions: $(cat bad.err)"
  join join.json 20000 --keys /dev/null
  ended "${joiners[0]}" 3 "the good joiner"
  ended "$hostPid" 3 "the host"
  same host.json join.json
  grep -qx "refused a player: program version 0.0-test joining, $version on the host" host.json.err ||
    fail "the host did not say whom it refused: $(cat host.json.err)"
  ;;
desync)
  # Player 3's machine draws one random number more at frame 300: every machine ends the network game
  # with the same one line naming that frame, and goes on alone.
  route >host.keys
  host host.json 30000 2 --keys host.keys
  join join2.json 30000 --keys /dev/null
  wait_joined 2
  DORVANTO_NET_TEST_DESYNC_AT=300 join join3.json 30000 --keys /dev/null
  ended "${joiners[1]}" 3 "player 3's machine"
  ended "${joiners[0]}" 3 "player 2's machine"
  ended "$hostPid" 3 "the host"
  for f in host.json join2.json join3.json; do
    said_once "$f.err" "network game ended: the machines' games went apart at frame 300"
  done
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo "$case: passed"
