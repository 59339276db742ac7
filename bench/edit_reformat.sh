#!/bin/sh
# "Выравнивание абзаца" on every paragraph of a generated document of SIZE MB
# (default 10): TR-EDIT's library on a key script (Escape 32000 F6 as often as
# it takes, then saving), timed from start to exit with its peak memory,
# beside `fmt -w 68` on the same paragraphs writing a file.
# Usage: bench/edit_reformat.sh [SIZE_MB]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-/tmp/tarvel-bench-build}
mb=${1:-10}

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j8 --target bench_edit_reformat >/dev/null
bench="$build/bin/bench_edit_reformat"

work=$(mktemp -d /tmp/tarvel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bench" generate "$mb" "$work/DOC.TXT" "$work/plain.txt"
# Each paragraph and each empty line takes one count.
counts=$(grep -c '^$' "$work/plain.txt")
rounds=$(( (counts * 2) / 32000 + 2 ))

/usr/bin/time -f "%e %M" -o "$work/fmt" sh -c "fmt -w 68 '$work/plain.txt' >'$work/fmt.txt'"
editor=$(cd "$work" && "$bench" run "$work/DOC.TXT" "$rounds")
printf '%-6s | %-20s | %-26s\n' "size" "fmt -w 68 (s, peak KB)" "TR-EDIT F6 (s, peak KB)"
printf '%-6s | %-20s | %-26s\n' "$mb MB" "$(cat "$work/fmt")" "$editor"
# Every line within the border, and every word kept.
tr -d '\r' <"$work/DOC.TXT" | awk 'length($0) > 68 { bad = 1 } END { exit bad }' || { echo "a line passes column 68" >&2; exit 1; }
before=$(wc -w <"$work/plain.txt")
after=$(tr -d '\r\032' <"$work/DOC.TXT" | grep -v '^\.' | wc -w)
[ "$before" -eq "$after" ] || { echo "words lost: $before before, $after after" >&2; exit 1; }
