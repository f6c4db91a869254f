#!/usr/bin/env bash
# Plays a key script in the real program and passes when its trace shows the goal reached.
#   run-level.sh GAMEDATA_DIR LEVEL.pcx|- KEYS [level|secret|game] [SEED] [UNTIL_MS]
# level:  the picture is played as the first story level (a copy of the data folder gets it as
#         "level1.pcx") and must be completed;
# secret: the secret level is entered from the first level and completed;
# game:   the eleventh story level is completed, which leads to the ending.
# The trace is read by the level checker ($LEVELCHECK). A data file the build should have made and
# did not fails the test.
set -u
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
gamedata=$(absolute "$1") level=$2 keys=$(absolute "$3") goal=${4:-level} seed=${5:-1} until=${6:-1500000}
[ "$level" = - ] || level=$(absolute "$level")
checker=$(absolute "${LEVELCHECK:?set LEVELCHECK to the level checker program}")
. "$(dirname "$0")/../support/need-data.sh"
need_data "$gamedata" dorvanto paajuttu.pcx joukkio.pcx midas.cfg
if [ "$level" != - ] && [ ! -e "$level" ]; then
  echo "missing: $level" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$gamedata"/. "$work"/
[ "$level" = - ] || cp "$level" "$work/level1.pcx"
cd "$work"
# The player's own controls file never changes what a script's keys do here.
export XDG_CONFIG_HOME="$work/config"
./dorvanto --headless --seed "$seed" --keys "$keys" --trace trace.json --until "$until" >/dev/null 2>stderr.txt
status=$?
# The run of level index $1 that starts after $2 ms: sets first_ms, last_ms, frames, outcome, ...
segment() {
  local line
  line=$("$checker" --read-trace trace.json --level "$1" --after "$2" 2>/dev/null) || return 1
  eval "$line"
}
outcome=
case $goal in
  level) segment 0 0 && [ "$outcome" = LevelComplete ] ;;
  secret) segment 0 0 && [ "$outcome" = SecretJump ] && segment 0 "$last_ms" && [ "$outcome" = LevelComplete ] ;;
  game) segment 10 0 && [ "$outcome" = LevelComplete ] ;;
  *) echo "unknown goal $goal"; exit 2 ;;
esac
if [ $? -eq 0 ]; then
  echo "$goal reached after $(wc -l < trace.json) frames"
  exit 0
fi
echo "$goal not reached (exit status $status); last frame:"
tail -n 1 trace.json 2>/dev/null | cut -c1-400
cat stderr.txt
exit 1
