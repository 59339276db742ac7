#!/bin/sh
# TR-EDIT's search, replace and block copy on generated CP866 texts of 10 and
# 100 MB (or the sizes given), each timed with its peak memory beside the tool
# doing the same in the same run:
#   search  "Поиск" for a word only on the last line, from the top, beside LC_ALL=C grep -n
#   replace "дом" by "домище" with "З" and "Ф", saved, beside LC_ALL=C sed 's/…/…/g' and a
#           sync of its output; the two results must be the same bytes
#   copy    a text of half the size marked whole, copied to its end and saved (from the
#           copy key to the end of the save), beside cat writing the same bytes and a sync
# Usage: bench/edit_search.sh [sizes in MB...]   (default: 10 100)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-/tmp/tarvel-bench-build}
sizes=${*:-10 100}

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j8 --target bench_edit_search >/dev/null
bench="$build/bin/bench_edit_search"

work=$(mktemp -d /tmp/tarvel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
word=$(printf '\247\240\255\240\242\245\341')          # занавес
from=$(printf '\244\256\254')                          # дом
to=$(printf '\244\256\254\250\351\245')                # домище

measure() {  # "seconds peak-KB" of a shell command
  /usr/bin/time -f "%e %M" -o "$work/time" sh -c "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
  cat "$work/time"
}

printf '%-7s | %-8s | %-24s | %-24s\n' "size" "row" "tool (s, peak KB)" "TR-EDIT (s, peak KB)"
for mb in $sizes; do
  f="$work/T.TXT"
  "$bench" generate "$mb" "$f"
  sync
  g=$(measure "LC_ALL=C grep -n '$word' '$f'")
  e=$(cd "$work" && "$bench" search "$f")
  printf '%-7s | %-8s | grep %-19s | %-24s\n' "$mb MB" "search" "$g" "$e"

  cp "$f" "$work/E.TXT"
  sync
  s=$(measure "LC_ALL=C sed 's/$from/$to/g' '$f' >'$work/S.TXT' && sync '$work/S.TXT'")
  e=$(cd "$work" && "$bench" replace "$work/E.TXT")
  cmp -s "$work/S.TXT" "$work/E.TXT" || { echo "TR-EDIT and sed differ at $mb MB" >&2; exit 1; }
  printf '%-7s | %-8s | sed %-20s | %-24s\n' "$mb MB" "replace" "$s" "$e"
  rm -f "$work/S.TXT" "$work/E.TXT" "$f"

  half=$((mb / 2))
  "$bench" generate "$half" "$work/H.TXT"
  head -c -1 "$work/H.TXT" >"$work/body"
  sync
  c=$(measure "cat '$work/body' '$work/body' >'$work/C.TXT' && sync '$work/C.TXT'")
  e=$(cd "$work" && "$bench" copy "$work/H.TXT")
  printf '\032' >>"$work/C.TXT"
  cmp -s "$work/C.TXT" "$work/H.TXT" || { echo "the copy of $half MB is not the text twice" >&2; exit 1; }
  printf '%-7s | %-8s | cat %-20s | %-24s\n' "$half MB" "copy" "$c" "$e"
  rm -f "$work"/*.TXT "$work/body"
done
