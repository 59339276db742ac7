#!/bin/sh
# The address-array store beside sqlite3: N records of a ten-field form
# appended and read back, at 1 000 and 32 767 records (the most the count holds).
# Usage: bench/addr_store.sh   (builds a release copy of the benchmark in build-bench/)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target bench_addr_store -j4 >/dev/null
bench=$build/bin/bench_addr_store

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
have() { command -v "$1" >/dev/null 2>&1; }
now_ns() { date +%s%N; }
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/mem" "$@" >"$work/out" && cat "$work/mem"
  else
    "$@" >"$work/out" && echo "?"
  fi
}
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }

have sqlite3 || echo "sqlite3 is not installed: its columns are skipped"
printf '%8s | %12s %10s %10s %8s | %12s %10s %8s | %6s\n' records "tarvel ms" "(append)" "(read)" "peak KB" \
  "sqlite3 ms" "" "peak KB" ratio
for n in 1000 32767; do
  rm -rf "$work/a" && mkdir "$work/a"
  t0=$(now_ns)
  mem=$(peak "$bench" "$n" "$work/a")
  t1=$(now_ns)
  tarvel=$((t1 - t0))
  set -- $(cat "$work/out")
  append=$(awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }')
  read=$(awk -v s="$2" 'BEGIN { printf "%.1f", s * 1000 }')

  sq=-; sqmem=-; ratio=-
  if have sqlite3; then
    awk -v n="$n" 'BEGIN {
      print "CREATE TABLE r(f0 TEXT, f1 TEXT, f2 TEXT, f3 TEXT, f4 TEXT, f5 TEXT, f6 TEXT, f7 TEXT, f8 TEXT, f9 TEXT);"
      print "BEGIN;"
      for (r = 0; r < n; r++) {
        v = "value-of-the-field-for-record-" r
        printf "INSERT INTO r VALUES(\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27,\x27%s\x27);\n", v, v, v, v, v, v, v, v, v, v
      }
      print "COMMIT;"
      print "SELECT * FROM r;"
    }' >"$work/load.sql"
    rm -f "$work/a.db"
    t0=$(now_ns)
    sqmem=$(peak sh -c 'sqlite3 "$1" <"$2" >/dev/null' sh "$work/a.db" "$work/load.sql")
    t1=$(now_ns)
    sq=$(ms $((t1 - t0)))
    ratio=$(awk -v a="$tarvel" -v b="$((t1 - t0))" 'BEGIN { printf "%.2f", a / b }')
  fi
  printf '%8s | %12s %10s %10s %8s | %12s %10s %8s | %6s\n' "$n" "$(ms "$tarvel")" "$append" "$read" "$mem" "$sq" "" "$sqmem" "$ratio"
done
echo "tarvel ms and sqlite3 ms are whole processes (start included); ratio = tarvel / sqlite3 (target: at most 3)"
