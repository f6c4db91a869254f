#!/usr/bin/env bash
# The latency a network game adds to every key, at 0 ms round trip (the loopback) and at 50 ms (the
# test relay between the two, 25 ms each way: once with nothing dropped, once losing one datagram in
# ten each way with 10 ms of jitter): the pump points from a press to the moment it acts, and the
# milliseconds, on each of the two machines, paced as the game paces them.
#   bash bench/net-latency.sh [BUILD_DIR] [NET_DELAY]      after bash scripts/test.sh
set -eu
build=${1:-build} delay=${2:-6}
bench="$build/bench/bench_net_latency" relay="$build/tests/net/net_relay"
for program in "$bench" "$relay"; do
  [ -x "$program" ] || { echo "net-latency.sh: $program: not built (run bash scripts/test.sh first)" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
# wait_for FILE PID: until the program has written the file, or has ended.
wait_for() {
  while [ ! -e "$1" ]; do
    kill -0 "$2" 2>/dev/null || { echo "net-latency.sh: a program ended before it listened" >&2; exit 1; }
    sleep 0.05
  done
}
# run TRIP [DROP JITTER]
run() {
  local trip=$1 drop=${2:-0} jitter=${3:-0}
  rm -f "$work/port" "$work/relay-port"
  "$bench" host "$work/port" "$delay" >"$work/host.txt" &
  local host=$!
  pids+=("$host")
  wait_for "$work/port" "$host"
  local port
  port=$(cat "$work/port")
  if [ "$trip" -gt 0 ]; then
    "$relay" --to "127.0.0.1:$port" --port-file "$work/relay-port" --delay $((trip / 2)) --jitter "$jitter" --drop "$drop" \
      2>/dev/null &
    local relayPid=$!
    pids+=("$relayPid")
    wait_for "$work/relay-port" "$relayPid"
    port=$(cat "$work/relay-port")
  fi
  "$bench" join "127.0.0.1:$port" >"$work/join.txt"
  wait "$host"
  [ "$trip" -gt 0 ] && kill "$relayPid" && wait "$relayPid" || true
  echo "round trip $trip ms, $drop % dropped each way, jitter $jitter ms, input delay $delay pump points:"
  grep '^player' "$work/host.txt" "$work/join.txt" | sed 's/^[^:]*:/  /'
}
run 0
run 50
run 50 10 10
