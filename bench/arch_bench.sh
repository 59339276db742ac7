#!/bin/sh
# TR-ARCH on generated catalogues of 10 to 65 535 entries (the most the count
# holds): opening with the first page, PgDn from the first page and onto the
# last, an author search over every entry (1 % matching) beside
# `grep -c -a -F` of the same author bytes over the file, peak memory; and a
# text search over 1 000 documents of about 20 KB (the text in 1 % of them)
# beside `LC_ALL=C grep -l -F` over the same files. Times are the best of 3.
# Usage: bench/arch_bench.sh   (builds a release copy in $BENCH_BUILD_DIR,
# default /tmp/tarvel-bench-build)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-/tmp/tarvel-bench-build}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j8 --target bench_arch_bench >/dev/null
bench=$build/bin/bench_arch_bench

work=$(mktemp -d /tmp/tarvel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
now_ns() { date +%s%N; }
# The best of 3 runs of a command, in milliseconds.
best_ms() {
  best=
  for _ in 1 2 3; do
    t0=$(now_ns)
    "$@" >/dev/null 2>&1 || true
    t=$(( $(now_ns) - t0 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1e6 }'
}
# The best of 3 runs of `bench_arch_bench browse` field by field (the last two, found
# entries and memory, from the last run).
best_browse() {
  for _ in 1 2 3; do "$bench" browse "$1"; done |
    awk '{ for (i = 1; i <= 4; i++) if (NR == 1 || $i < b[i]) b[i] = $i; f = $5; m = $6 }
         END { printf "%.2f %.2f %.2f %.1f %d %d\n", b[1], b[2], b[3], b[4], f, m }'
}

printf '%8s | %8s %8s %8s | %10s %6s %8s | %8s\n' entries "open ms" "PgDn 1" "PgDn end" \
  "author ms" found "grep ms" "peak KB"
for n in 10 1000 65535; do
  dir=$work/cat$n
  mkdir -p "$dir"
  "$bench" generate "$n" "$dir"
  set -- $(best_browse "$dir")
  grep_ms=$(LC_ALL=C best_ms grep -c -a -F -f "$dir/AUTHOR" "$dir/CAT")
  printf '%8s | %8s %8s %8s | %10s %6s %8s | %8s\n' "$n" "$1" "$2" "$3" "$4" "$5" "$grep_ms" "$6"
done

dir=$work/docs
mkdir -p "$dir"
"$bench" documents 1000 20 "$dir"
text_ms=
for _ in 1 2 3; do
  set -- $("$bench" text "$dir")
  if [ -z "$text_ms" ] || awk -v a="$1" -v b="$text_ms" 'BEGIN { exit !(a < b) }'; then text_ms=$1; fi
  found=$2
done
grep_ms=$(LC_ALL=C best_ms grep -l -F -f "$dir/NEEDLE" -r "$dir/DOCS")
grep_found=$(LC_ALL=C grep -l -F -f "$dir/NEEDLE" -r "$dir/DOCS" | wc -l)
printf '\n%-34s | %10s %6s | %10s %6s\n' "text search" "TR-ARCH ms" found "grep ms" found
printf '%-34s | %10s %6s | %10s %6s\n' "1 000 documents of 20 KB" "$text_ms" "$found" "$grep_ms" "$grep_found"
