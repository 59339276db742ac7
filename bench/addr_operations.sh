#!/bin/sh
# TR-ADDR's search, transfer and list beside awk and sqlite3 on the same rows:
# arrays of 1 000 and 32 767 records (the most the count holds) of a ten-field form.
# Usage: bench/addr_operations.sh   (builds a release copy in build-bench/)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target bench_addr_operations -j4 >/dev/null
bench=$build/bin/bench_addr_operations

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
have() { command -v "$1" >/dev/null 2>&1; }
now_ns() { date +%s%N; }
# Wall milliseconds and peak KB of a command: "ms kb".
measure() {
  t0=$(now_ns)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/mem" "$@" >"$work/out" 2>/dev/null
    kb=$(cat "$work/mem")
  else
    "$@" >"$work/out" 2>/dev/null
    kb="?"
  fi
  t1=$(now_ns)
  echo "$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", ns / 1e6 }') $kb"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.2f", a / b }'; }

have awk || echo "awk is not installed: its column is skipped"
have sqlite3 || echo "sqlite3 is not installed: its column is skipped"
printf '%-12s %7s | %10s %8s | %10s %8s | %10s %8s | %s\n' operation records "tarvel ms" "peak KB" "awk ms" "peak KB" \
  "sqlite3 ms" "peak KB" "ratio (target 3)"
for n in 1000 32767; do
  d="$work/a$n"
  mkdir "$d"
  "$bench" make "$n" "$d"
  if have sqlite3; then
    {
      echo "CREATE TABLE r(f0,f1,f2,f3,f4,f5,f6,f7,f8,f9);"
      echo "CREATE TABLE r2(f9,f8,f7,f6,f5,f4,f3,f2,f1,f0,extra);"
      echo ".mode tabs"
      echo ".import $d/rows.txt r"
    } | sqlite3 "$d/rows.db"
  fi
  for op in search-last search-none transfer list; do
    # The transfer's output starts empty each time; the list goes to a fresh file.
    rm -f "$d/LPT1.PRN"
    set -- $(TARVEL_LPT1="$d/LPT1.PRN" measure "$bench" "$op" "$n" "$d")
    t_ms=$1 t_kb=$2
    a_ms=- a_kb=- s_ms=- s_kb=- against=-
    case $op in
      search-*)
        pat=$([ "$op" = search-last ] && echo '^ZZ' || echo '^QQ')
        if have awk; then set -- $(measure awk -F'\t' -v p="$pat" '$1 ~ p { print; exit }' "$d/rows.txt"); a_ms=$1 a_kb=$2; fi
        glob=$([ "$op" = search-last ] && echo 'ZZ*' || echo 'QQ*')
        if have sqlite3; then set -- $(measure sqlite3 "$d/rows.db" "SELECT * FROM r WHERE f0 GLOB '$glob' LIMIT 1;"); s_ms=$1 s_kb=$2; fi
        against=$(ratio "$t_ms" "$a_ms") ;;
      transfer)
        if have sqlite3; then
          set -- $(measure sqlite3 "$d/rows.db" "BEGIN; DELETE FROM r2; INSERT INTO r2 SELECT f9,f8,f7,f6,f5,f4,f3,f2,f1,f0,'' FROM r; COMMIT;")
          s_ms=$1 s_kb=$2
          against=$(ratio "$t_ms" "$s_ms")
        fi ;;
      list)
        if have awk; then
          set -- $(measure awk -F'\t' 'BEGIN { n = 0 } $1 ~ /-0$/ { printf "%-21s%-16s%-11s%-9s%-7s%-31s%-26s%-10s%-13s\n", $1,$2,$3,$4,$5,$6,$7,$8,$9; n++ } END { printf "\f" }' "$d/rows.txt")
          a_ms=$1 a_kb=$2
          against=$(ratio "$t_ms" "$a_ms")
        fi ;;
    esac
    printf '%-12s %7s | %10s %8s | %10s %8s | %10s %8s | %s\n' "$op" "$n" "$t_ms" "$t_kb" "$a_ms" "$a_kb" "$s_ms" "$s_kb" "$against"
  done
done
echo "whole processes, start included; ratio: tarvel against awk (search, list) or sqlite3 (transfer)"
