# The keys the network tests and benchmarks play, in one place so that both play the same game.
# Sourced by tests/net/net-play.sh and bench/net-*.sh.
net_keys_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The first story level on the checker's route for player 1 (two commandos chosen in the menu).
route() { cat "$net_keys_dir/../content/level1.keys"; echo "600 tap right"; }
# Moves of another player written with player 1's keys, as each machine drives its own player.
moves() {
  printf '%s\n' "6000 down right" "6600 up right" "7000 down enter" "7100 up enter" "8000 down left" \
    "8300 up left" "9000 down backspace" "9040 up backspace" "9500 down right" "9600 down enter" \
    "9700 up enter" "10400 up right" "12000 down down" "12500 up down" "13000 down left" "13900 up left"
}
