#!/bin/sh
# The print engine against pr and nroff on the same generated text: pages of
# lines of up to 68 columns, 10, 1 000 and 20 000 pages, printed to a file.
# Usage: bench/print_bench.sh   (builds a release copy of the benchmark in build-bench/)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target bench_print_bench bench_print_dialogue TR-PRINT -j4 >/dev/null
bench=$build/bin/bench_print_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have() { command -v "$1" >/dev/null 2>&1; }
now_ns() { date +%s%N; }
# Peak memory of a command in kilobytes, through GNU time when it is there.
peak() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/mem" "$@" && cat "$work/mem"
  else
    "$@" && echo "?"
  fi
}
rate() { awk -v p="$1" -v ns="$2" 'BEGIN { s = ns / 1e9; if (s <= 0) s = 1e-9; printf "%.0f", p / s }'; }

have pr || echo "pr is not installed: its column is skipped"
have nroff || echo "nroff is not installed: its column is skipped"
# Pages per second of each whole process (start included), and of the print
# engine alone as the benchmark program measures it inside.
printf '%8s | %14s %11s %9s | %14s %9s | %14s %9s\n' pages "tarvel pages/s" "(engine)" "peak KB" "pr pages/s" "peak KB" "nroff pages/s" "peak KB"

for pages in 10 1000 20000; do
  lines=$((pages * 70))
  # Pre-broken lines of words, 40 to 68 columns.
  awk -v n="$lines" 'BEGIN {
    srand(7); w = "alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega"; split(w, words, " ")
    for (i = 1; i <= n; i++) {
      len = 40 + int(rand() * 29); line = ""
      while (length(line) < len) { word = words[1 + int(rand() * 11)]; if (length(line) + length(word) + 1 > len) break; line = line (line == "" ? "" : " ") word }
      print line
    }
  }' >"$work/text.txt"
  { printf '.01240\n'; cat "$work/text.txt"; } >"$work/DOC.TXT"

  t0=$(now_ns)
  out=$(TARVEL_DRIVES="C=$work" peak "$bench" 'C:\DOC.TXT' 'C:\OUT.PRN')
  t1=$(now_ns)
  tarvel_pages=$(echo "$out" | head -1 | cut -d' ' -f1)
  tarvel_mem=$(echo "$out" | tail -1)
  tarvel_rate=$(rate "$tarvel_pages" $((t1 - t0)))
  engine_rate=$(echo "$out" | head -1 | awk '{ s = $2 > 0 ? $2 : 1e-9; printf "%.0f", $1 / s }')

  pr_rate=-; pr_mem=-
  if have pr; then
    t0=$(now_ns)
    pr_mem=$(peak sh -c 'pr -l 71 "$1" >"$2"' sh "$work/text.txt" "$work/pr.out")
    t1=$(now_ns)
    pr_pages=$(( (lines + 60) / 61 ))  # 61 text lines between pr's header and trailer
    pr_rate=$(rate "$pr_pages" $((t1 - t0)))
  fi

  nroff_rate=-; nroff_mem=-
  if have nroff; then
    # No filling, 71 lines a page: a blank line on top, the page number at the foot.
    { printf ".pl 71\n.de HD\n'sp 1\n..\n.de FO\n'sp 1\n.tl ##- %% -##\n'bp\n..\n.wh 0 HD\n.wh -3 FO\n.nf\n"
      cat "$work/text.txt"; } >"$work/text.nr"
    t0=$(now_ns)
    nroff_mem=$(peak sh -c 'nroff -Tascii "$1" >"$2" 2>/dev/null' sh "$work/text.nr" "$work/nroff.out")
    t1=$(now_ns)
    nroff_pages=$(( (lines + 66) / 67 ))  # 67 text lines a page
    nroff_rate=$(rate "$nroff_pages" $((t1 - t0)))
  fi
  printf '%8s | %14s %11s %9s | %14s %9s | %14s %9s\n' "$pages" "$tarvel_rate" "$engine_rate" "$tarvel_mem" "$pr_rate" "$pr_mem" "$nroff_rate" "$nroff_mem"
done

# The whole program through its dialogue in a terminal (a pty): "В файл:", F7,
# the run timed from F7 to the output's arrival, and the whole process with
# every key typed ahead; beside pr -l 71 on the same lines. Best of three.
echo
echo "TR-PRINT through its dialogue:"
"$build/bin/bench_print_dialogue" "$build/bin/TR-PRINT.EXE" 10 9990
