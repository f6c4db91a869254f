#!/usr/bin/env bash
# Puts every built picture (PCX) of the game's data folder on one PNG, each labelled with its name.
#   bash scripts/contact-sheet.sh [BUILD_DIR] [OUTPUT.png]   (BUILD_DIR defaults to $BUILD_DIR, then build)
# Builds the data first when the folder holds no pictures yet.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$here/build}}"
output="${2:-$build/contact-sheet.png}"
data="$build/gamedata"

if ! ls "$data"/*.pcx >/dev/null 2>&1; then
  cmake -S "$here" -B "$build" >/dev/null
  cmake --build "$build" --target gamedata -j"$(nproc)" >/dev/null
fi

# Screens first, then the story levels in order, the secret level, and the arenas.
pictures=()
for name in paajuttu joukkio hiscore gamestat lopetus; do
  [ -f "$data/$name.pcx" ] && pictures+=("$data/$name.pcx")
done
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  [ -f "$data/level$n.pcx" ] && pictures+=("$data/level$n.pcx")
done
[ -f "$data/salaja.pcx" ] && pictures+=("$data/salaja.pcx")
for f in "$data"/S-*.pcx; do
  [ -f "$f" ] && pictures+=("$f")
done
if [ ${#pictures[@]} -eq 0 ]; then
  echo "no pictures in $data" >&2
  exit 1
fi

# Labels need a font ImageMagick knows; without one the sheet goes unlabelled.
font="$(convert -list font 2>/dev/null | awk '/Font: /{print $2}' | grep -m1 -E '^DejaVu-Sans$|Sans' || true)"
labels=()
[ -n "$font" ] && labels=(-font "$font" -label '%t' -pointsize 16 -fill '#e0e0e0')
montage "${labels[@]}" "${pictures[@]}" -filter point -geometry 640x400+6+6 -tile 4x \
  -background '#181818' "$output"
echo "$output (${#pictures[@]} pictures)"
