#!/usr/bin/env bash
# The folders that follow docs/STYLE.md in full stay formatted by .clang-format: names each file
# clang-format would change.
#   format_check.sh CLANG_FORMAT SOURCE_ROOT
set -euo pipefail
clang_format=$1
cd "$2"
files=$(find codepage helpview tools/text tests/codepage tests/helpview tests/text -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ -n "$files" ] || { echo "format_check: no sources under $2" >&2; exit 2; }
faults=0
for f in $files; do
  if ! "$clang_format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "$f: not formatted (clang-format -i $f)"
    faults=$((faults + 1))
  fi
done
[ $faults -eq 0 ] || { echo "format_check: $faults file(s) to format" >&2; exit 1; }
