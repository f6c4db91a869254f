#!/usr/bin/env bash
# How fast a network game of three headless machines runs on a bad network: the first room played
# to its end by the host and two who join, directly on the loopback and through the test relay
# (50 ms each way, jitter 20 ms, one datagram in ten dropped). Reports the frames the game showed
# per second of wall time, and the game's pump points per second.
#   bash bench/net-lossy-game.sh [BUILD_DIR] [NET_DELAY]      after bash scripts/test.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd) delay=${2:-6}
gamedata="$build/gamedata" relay="$build/tests/net/net_relay"
for program in "$gamedata/dorvanto" "$relay"; do
  [ -x "$program" ] || { echo "net-lossy-game.sh: $program: not built (run bash scripts/test.sh first)" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cp -r "$gamedata"/. "$work"/
cd "$work"
export XDG_CONFIG_HOME="$work/config"
mkdir -p config/dorvanto
# The network tests' Team room, three players this time: player 1 on the checker's route, 2 and 3 moving about.
. "$here/../tests/net/net-keys.sh"
{ route; echo "700 tap right"; } >host.keys
moves >join2.keys
moves | awk '{ $1 += 700; print }' >join3.keys
until=30000
wait_for() {
  while [ ! -e "$1" ]; do
    kill -0 "$2" 2>/dev/null || { echo "net-lossy-game.sh: a program ended before it listened" >&2; exit 1; }
    sleep 0.05
  done
}
run() {
  local via=$1
  rm -f port relay-port ./*.json
  local start
  start=$(date +%s.%N)
  ./dorvanto --headless --seed 1 --trace host.json --until $until --host 127.0.0.1:0 --peers 2 --port-file port \
    --keys host.keys --net-delay "$delay" >host.out 2>host.err &
  local host=$!
  pids+=("$host")
  wait_for port "$host"
  local port
  port=$(cat port)
  if [ "$via" = relay ]; then
    "$relay" --to "127.0.0.1:$port" --port-file relay-port --delay 50 --jitter 20 --drop 10 --seed 7 2>/dev/null &
    local relayPid=$!
    pids+=("$relayPid")
    wait_for relay-port "$relayPid"
    port=$(cat relay-port)
  fi
  ./dorvanto --headless --trace join2.json --until $until --join "127.0.0.1:$port" --keys join2.keys \
    >/dev/null 2>join2.err &
  local j2=$!
  pids+=("$j2")
  while ! grep -q "Player 2 has joined" host.out 2>/dev/null && kill -0 "$host" 2>/dev/null; do sleep 0.05; done
  ./dorvanto --headless --trace join3.json --until $until --join "127.0.0.1:$port" --keys join3.keys \
    >/dev/null 2>join3.err || true
  wait "$j2" || true
  wait "$host" || true
  local seconds frames
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  frames=$(wc -l <host.json)
  [ "$via" = relay ] && { kill "$relayPid" 2>/dev/null; wait "$relayPid" 2>/dev/null || true; }
  cmp -s host.json join2.json && cmp -s host.json join3.json || echo "  (the machines' traces differ)"
  grep -h "network game ended" host.err join2.err join3.err | sed 's/^/  /' || true
  printf '%s: %d frames in %.1f s, %.0f frames per second (input delay %s pump points)\n' "$via" "$frames" \
    "$seconds" "$(awk -v f="$frames" -v s="$seconds" 'BEGIN { print f / s }')" "$delay"
}
run direct
run relay
