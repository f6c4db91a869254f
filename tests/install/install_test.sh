#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game as a player would: as a
# normal user, from a folder without data. The title shows as in the portable folder, a hiscore
# entered lands in the player's own folder, and the installed files stay as they were. Also checks
# the desktop entry, the AppStream metainfo and the manual pages with their own tools, and that
# DESTDIR is honoured.
#   install_test.sh BUILD_DIR DORPIC FALLING_ROOM.pic
# Exit status 77 (skipped) only where no normal user can be had.
set -euo pipefail
build=$1 dorpic=$2 falling=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The normal user must be able to reach the installed files.
chmod 755 "$work"

# --- DESTDIR: everything under it, the prefix inside it.
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr/local >/dev/null
[ -x "$work/dest/usr/local/bin/dorvanto" ] || fail "DESTDIR install has no bin/dorvanto"
[ -f "$work/dest/usr/local/share/dorvanto/paajuttu.pcx" ] || fail "DESTDIR install has no data"

# --- The install itself.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/dorvanto bin/helpview bin/midascfg share/dorvanto/midas.cfg share/dorvanto/dorvanto.hlp \
  share/applications/dorvanto.desktop share/metainfo/example.dorvanto.Dorvanto.metainfo.xml \
  share/man/man6/dorvanto.6.gz share/man/man6/helpview.6.gz share/doc/dorvanto/copyright \
  share/doc/dorvanto/COPYING; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/dorvanto.png"
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "the ${size}x$size icon has another size"
done
# Nothing from the build's data folder that is not data: no programs, no player's files.
for f in dorvanto helpview dorvanto.dat; do
  [ ! -e "$prefix/share/dorvanto/$f" ] || fail "share/dorvanto/$f should not be installed"
done

# --- The desktop's own checks.
desktop-file-validate "$prefix/share/applications/dorvanto.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/example.dorvanto.Dorvanto.metainfo.xml" >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt"; fail "appstreamcli validate"; }
for page in dorvanto helpview midascfg; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6.gz" 2>&1 >"$work/$page.txt") ||
    fail "man -l $page.6"
  [ -z "$warnings" ] || fail "man -l $page.6: $warnings"
  grep -q "EXIT STATUS" "$work/$page.txt" || fail "$page.6 has no EXIT STATUS"
done

# --- A normal user. Root plays as "nobody"; anyone else is a normal user already.
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: running as root, and no user 'nobody' or no setpriv to play as a normal user"
    exit 77
  fi
  as_player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
home="$work/home"
run="$work/run"
keys="$work/keys"
mkdir -p "$home" "$run" "$keys"
[ ${#as_player[@]} -eq 0 ] || chown nobody "$home" "$run"
# play FOLDER OUTPUT [ENV=VALUE]... -- ARGS...: the installed game, as the player, in FOLDER.
play() {
  local folder=$1 environment=() status=0
  shift
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  (cd "$folder" && "${as_player[@]}" env -i PATH=/usr/bin:/bin HOME="$home" "${environment[@]}" \
    "$prefix/bin/dorvanto" --headless "$@" >"$work/out.txt" 2>"$work/err.txt") || status=$?
  echo $status
}
snapshot() { (cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha256sum; find . | sort); }
snapshot >"$work/before.txt"

# The title, from a folder without data, and the same moment in the portable build folder.
printf '4000 tap 4\n' >"$keys/title.keys"
status=$(play "$run" -- --seed 5 --keys "$keys/title.keys" --until 3000 --shot "2500:$run/title.png")
[ "$status" = 3 ] || { cat "$work/err.txt"; fail "installed run ended with $status"; }
[ -s "$run/title.png" ] || fail "no screenshot of the installed title"
portable="$work/portable"
cp -r "$build/gamedata" "$portable"
rm -f "$portable/dorvanto.dat"
(cd "$portable" && ./dorvanto --headless --seed 5 --keys "$keys/title.keys" --until 3000 \
  --shot "2500:$work/portable-title.png" >/dev/null 2>&1) || [ $? = 3 ] || fail "portable run"
cmp -s "$run/title.png" "$work/portable-title.png" || fail "the installed title differs from the portable one"
[ -f "$home/.local/share/dorvanto/dorvanto.dat" ] || fail "no hiscore table in ~/.local/share/dorvanto"
[ "$(stat -c %a "$home/.local/share/dorvanto")" = 700 ] || fail "the player's folder is not private"

# A lost game and a name in the table. The player's own data folder (--data) has a room that ends
# every life at once; the table still goes to the player's folder, here named by XDG_DATA_HOME.
mod="$work/mod"
cp -r "$prefix/share/dorvanto" "$mod"
"$dorpic" "$falling" "$mod/level1.pcx" >/dev/null
chmod -R a+rX,go-w "$mod"
printf '%s\n' '1000 tap 1' '4000 tap space' '100000 tap space' '105000 type Voittaja' '+1000 tap enter' \
  '110000 tap space' '115000 tap 4' >"$keys/game.keys"
status=$(play "$run" XDG_DATA_HOME="$home/xdg" -- --seed 3 --data "$mod" --keys "$keys/game.keys" --until 200000)
[ "$status" = 0 ] || { cat "$work/err.txt"; fail "the game with a hiscore ended with $status"; }
table="$home/xdg/dorvanto/dorvanto.dat"
[ "$(stat -c %s "$table" 2>/dev/null)" = 42 ] || fail "no 42-byte hiscore table in \$XDG_DATA_HOME/dorvanto"
grep -q Voittaja "$table" || fail "the name entered is not in the player's table"
[ ! -e "$mod/dorvanto.dat" ] || fail "a table was written into the --data folder"
[ "$(ls -A "$run")" = title.png ] || fail "files were left in the folder the game ran in: $(ls -A "$run")"

# A portable copy in a folder the player cannot write to: the new entry cannot be saved, a line on
# stderr says so and names the file, and the old table stays as it was.
readonly_copy="$work/readonly"
cp -r "$build/gamedata" "$readonly_copy"
cp "$mod/level1.pcx" "$readonly_copy/level1.pcx"
printf 'd\000P\000<\000Vanha\000\000\000\000\000Toinen\000\000\000\000Kolmas\000\000\000\000' >"$readonly_copy/dorvanto.dat"
old_table=$(sha256sum <"$readonly_copy/dorvanto.dat")
chmod -R a+rX,a-w "$readonly_copy"
status=$(play "$readonly_copy" -- --seed 3 --keys "$keys/game.keys" --until 200000)
chmod -R u+w "$readonly_copy"
# One line when the save fails, one more at exit while it is still unsaved.
[ "$(grep -c "dorvanto.dat" "$work/err.txt")" = 2 ] && [ "$(wc -l <"$work/err.txt")" = 2 ] ||
  { cat "$work/err.txt"; fail "a read-only folder: not two lines on stderr naming the table"; }
grep -q "Permission denied" "$work/err.txt" || { cat "$work/err.txt"; fail "a read-only folder: the line gives no reason"; }
[ "$(sha256sum <"$readonly_copy/dorvanto.dat")" = "$old_table" ] || fail "a read-only folder: the old table changed"
[ "$status" = 0 ] || [ "$status" = 1 ] || { cat "$work/err.txt"; fail "a read-only folder: exit status $status"; }

# The help viewer finds the installed help file from anywhere: without a terminal it then stops
# at the terminal check (2), not at the missing file (1).
status=0
(cd "$run" && "${as_player[@]}" "$prefix/bin/helpview" </dev/null >"$work/out.txt" 2>&1) || status=$?
[ "$status" = 2 ] || { cat "$work/out.txt"; fail "helpview from another folder ended with $status"; }

snapshot >"$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || { diff "$work/before.txt" "$work/after.txt"; fail "the installed files changed"; }
echo "installed game played as $( [ ${#as_player[@]} -eq 0 ] && id -un || echo nobody ): all checks passed"
