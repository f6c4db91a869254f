#!/usr/bin/env bash
# The folders depend one way. Fails, naming each line, when
#   - SDL is included outside the platform back ends (layer/backends/ and their tests);
#   - play/ includes shell/ (the shell drives play, never the other way round);
#   - helpview/ includes game code (play/, shell/, layer/): the viewer is a program of its own;
#   - codepage/ includes anything of ours but itself: the game and the viewer both link it.
#   include_rules.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: include_rules.sh SOURCE_ROOT}
cd "$root"

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
faults=0
fault() { echo "$1: $2"; faults=$((faults + 1)); }

files=$(find codepage layer play shell helpview tools bench tests -type f \( -name '*.cpp' -o -name '*.h' \) \
          -not -path 'tests/style/fixtures/*' 2>/dev/null | sort || true)
if [ -z "$files" ]; then
  echo "include_rules: no sources under $root" >&2
  exit 2
fi

for f in $files; do
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    line=${hit%%:*}
    case $f in
      layer/backends/* | tests/layer/window/* | tests/layer/layer_probe.cpp) ;;
      *) fault "$f:$line" "SDL outside the platform back ends" ;;
    esac
  done < <(grep -nE "${include}(SDL2/)?SDL" "$f" || true)

  case $f in
    play/*)
      while IFS= read -r hit; do
        [ -n "$hit" ] && fault "$f:${hit%%:*}" "shell/ included in play/"
      done < <(grep -nE "${include}(\.\./)*shell/" "$f" || true) ;;
    helpview/*)
      while IFS= read -r hit; do
        [ -n "$hit" ] && fault "$f:${hit%%:*}" "game code included in helpview/"
      done < <(grep -nE "${include}(\.\./)*(play|shell|layer)/" "$f" || true) ;;
    codepage/*)
      while IFS= read -r hit; do
        [ -n "$hit" ] && fault "$f:${hit%%:*}" "codepage/ includes more than itself"
      done < <(grep -nE "${quoted}(\.\./)*[a-z_]+/" "$f" | grep -vE "^[0-9]+:${quoted#^}(\.\./)*codepage/" || true) ;;
  esac
done

if [ $faults -gt 0 ]; then
  echo "include_rules: $faults include(s) against the folder rules" >&2
  exit 1
fi
