#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the sanitizers in their own build folder,
# and runs each for the given number of seconds (default 60), all at once, on seeds made from the game's
# own data. Saved finds (tests/fuzz/finds/TARGET/*) are run first as regression cases. Anything found
# fails the run and is left in build-fuzz/finds/.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      e.g.  bash scripts/fuzz.sh 3600 fuzz_pcx_room
#
# What the targets learn is kept in build-fuzz/corpus/TARGET and used again by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

bash scripts/install-deps.sh --tests
fuzz_dir=${FUZZ_BUILD_DIR:-build-fuzz}
data_dir=${BUILD_DIR:-build}/gamedata
# The seeds come from the built game data; the normal build makes it.
if [ ! -f "$data_dir/midas.cfg" ] || [ ! -f "$data_dir/level1.pcx" ]; then
  bash scripts/build.sh
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$fuzz_dir" -DDORVANTO_FUZZ=ON -DDORVANTO_TESTS=OFF -DDORVANTO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_dir" --target fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_pcx fuzz_pcx_room fuzz_hiscores fuzz_sound_config fuzz_module_header fuzz_module_load
           fuzz_key_script fuzz_command_line fuzz_helpview fuzz_end_text fuzz_picture_compiler
           fuzz_text_convert fuzz_song_compiler fuzz_net_message)
fi

seeds="$fuzz_dir/seeds"
rm -rf "$seeds"
seed() { mkdir -p "$seeds/$1"; }
copy_seeds() {
  local target=$1
  shift
  seed "$target"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$seeds/$target/"; done
  return 0
}
copy_seeds fuzz_pcx "$data_dir"/*.pcx
# A room: set-up byte (mode, players, level), 48 key bytes, then a level picture.
seed fuzz_pcx_room
n=0
for picture in "$data_dir"/level*.pcx "$data_dir"/S-*.pcx; do
  n=$((n + 1))
  { printf "\\$(printf '%03o' $((n * 7 % 256)))"; tail -c 48 "$picture"; cat "$picture"; } >"$seeds/fuzz_pcx_room/room$n"
done
# The default table (42 bytes) and a short file.
seed fuzz_hiscores
printf 'd\0P\0<\0PuolukkajaNauriinen\0Kiivi\0\0\0\0\0\x15\x15\x15\x1a\x95\x18' >"$seeds/fuzz_hiscores/default.dat"
printf '\x10\x27Ab' >"$seeds/fuzz_hiscores/short.dat"
copy_seeds fuzz_sound_config "$data_dir/midas.cfg"
seed fuzz_module_header
for m in "$data_dir"/*.s3m "$data_dir"/*.mod "$data_dir"/*.mtm; do head -c 1084 "$m" >"$seeds/fuzz_module_header/$(basename "$m")"; done
copy_seeds fuzz_module_load "$data_dir"/*.s3m "$data_dir"/*.mod "$data_dir"/*.mtm
copy_seeds fuzz_key_script tests/content/*.keys
seed fuzz_command_line
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "$line" | tr ' ' '\0' >"$seeds/fuzz_command_line/line$n"
done <tests/fuzz/seeds/command_lines.txt
# The help file after a key stream: two bytes of its length, then the keys (page down, down, up, page up).
seed fuzz_helpview
{ printf '\x10\x00\x1b[6~\x1b[B\x1b[A\x1b[5~QPHI'; cat "$data_dir/dorvanto.hlp"; } >"$seeds/fuzz_helpview/keys-and-help"
copy_seeds fuzz_end_text "$data_dir/loppu.txt"
copy_seeds fuzz_picture_compiler data/*/*.pic data/pictures/*.pal data/levels/*.inc
copy_seeds fuzz_text_convert data/text/*.txt
copy_seeds fuzz_song_compiler data/music/*.song
# One message of each kind, as the game sends them (little-endian; texts as a length byte and the bytes).
seed fuzz_net_message
printf '\x01\x01\x050.1.0\x02\x00\x0alevel1.pcx\xef\xcd\xab\x89\x67\x45\x23\x01\x09tilaa.s3m\x07\0\0\0\0\0\0\0' \
  >"$seeds/fuzz_net_message/hello"
printf '\x02\x03\x03\xff\xff\xff\xff\x06\x00' >"$seeds/fuzz_net_message/welcome"
printf '\x03\x10the game is full' >"$seeds/fuzz_net_message/refuse"
printf '\x04\x06\0\0\0\x04\x03\x02\x01\xff\xff\xff\xff\x01\x02\x40\xe2\x01\0\x02\x02\0\x1e\0\xff\xff\xff\xff\x01\x4b\x03\x50\0\xff\0\xe1\x10\0\0\x10\x32\x54\x76\x98\xba\xdc\xfe\0\xe2\x10\0\0\x01\0\0\0\0\0\0\0' \
  >"$seeds/fuzz_net_message/inputs"
printf '\x05\x03\x04\x03\x02\x01' >"$seeds/fuzz_net_message/left"
printf '\x06\x1aplayer 2 has left the game' >"$seeds/fuzz_net_message/end"

mkdir -p "$fuzz_dir/finds" "$fuzz_dir/logs"
pids=()
for target in "${targets[@]}"; do
  binary="$fuzz_dir/tests/fuzz/$target"
  corpus="$fuzz_dir/corpus/$target"
  mkdir -p "$corpus" "$seeds/$target"
  (
    # Saved finds first: each must now pass.
    saved=(tests/fuzz/finds/"$target"/*)
    if [ -e "${saved[0]}" ]; then
      "$binary" -rss_limit_mb=2560 -timeout=30 "${saved[@]}" >"$fuzz_dir/logs/$target.regression.log" 2>&1 ||
        { echo "$target: a saved find fails again (see $fuzz_dir/logs/$target.regression.log)"; exit 1; }
    fi
    "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 -close_fd_mask=1 \
      -artifact_prefix="$fuzz_dir/finds/$target-" "$corpus" "$seeds/$target" >"$fuzz_dir/logs/$target.log" 2>&1 ||
      { echo "$target: found a fault (see $fuzz_dir/logs/$target.log and $fuzz_dir/finds/)"; exit 1; }
    echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$fuzz_dir/logs/$target.log" |
      grep -o '[0-9]*$') runs, nothing found"
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found faults. Mend them, then keep each input that showed one in tests/fuzz/finds/TARGET/."
  exit 1
fi
