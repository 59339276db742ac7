#!/bin/sh
# The print engine against pr and nroff on the same generated text: pages of
# lines of up to 68 columns, 10, 1 000 and 20 000 pages, printed to a file.
# Then headings, contents and index on a 9 000-page document beside awk and
# sort, and serial letters from an address array beside awk.
# Usage: bench/print_bench.sh   (builds a release copy of the benchmark in build-bench/)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target bench_print_bench bench_print_dialogue bench_print_letters TR-PRINT -j4 >/dev/null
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

# Contents and index: 9 000 pages of 70 text rows, five rows and command 50 on
# the first page, HEADINGS headings of levels 1-3 spread evenly (each ended by
# a row beginning with a blank), TERMS terms over 5 000 words, in random or
# alphabetical ORDER. Beside the document, the (term, page) pairs of its
# index as the engine files them with the contents off (row j after command
# 50 is on page 2 + j / 70).
make_book() { # headings terms order
  awk -v H="$1" -v T="$2" -v order="$3" -v doc="$work/BOOK.TXT" -v pairs="$work/pairs.txt" 'BEGIN {
    srand(11); R = 9000 * 70 - 5; W = 5000
    w = "alpha beta gamma delta epsilon zeta theta kappa lambda sigma omega"; nw = split(w, words, " ")
    printf ".01240\r\n" >doc
    for (i = 1; i <= 5; i++) printf "first page %d\r\n", i >doc
    printf ".50\r\n" >doc
    step = int(R / H); h = 0; t = 0
    for (j = 0; j < R; j++) {
      while (t < T && int(t * R / T) <= j) {
        term = sprintf("term%04d", order == "alpha" ? int(t * W / T) : int(rand() * W))
        printf ".42%s\r\n", term >doc
        print term, 2 + int(j / 70) >pairs
        t++
      }
      if (j % step == 0 && h < H) { printf ".35%d\r\nSection %d\r\n", h % 3 + 1, h >doc; h++; continue }
      len = 40 + int(rand() * 29); line = (j % step == 1) ? " " : ""
      while (1) { x = words[1 + int(rand() * nw)]; if (length(line) + length(x) + 1 > len) break; line = line (line ~ /^ ?$/ ? "" : " ") x }
      printf "%s\r\n", line >doc
    }
  }'
}
# One run of the engine on BOOK.TXT: "pages seconds" of the whole process, then the peak.
book_run() { # parts
  t0=$(now_ns)
  out=$(TARVEL_DRIVES="C=$work" peak "$bench" 'C:\BOOK.TXT' 'C:\BOOK.PRN' "$1")
  t1=$(now_ns)
  echo "$(echo "$out" | head -1 | cut -d' ' -f1) $(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }') $(echo "$out" | tail -1)"
}
echo
echo "Contents and index, 9 000 pages (seconds of the whole process; pages/s; peak KB):"
printf '%-44s | %7s %9s %12s %9s\n' run pages seconds "pages/s" "peak KB"
row() { # label, "pages seconds peak"
  set -- "$1" $2
  printf '%-44s | %7s %9s %12s %9s\n' "$1" "$2" "$3" "$(awk -v p="$2" -v s="$3" 'BEGIN { printf "%.0f", p / (s > 0 ? s : 1e-9) }')" "$4"
}
make_book 4000 50000 random
off=$(book_run ""); row "both off" "$off"
con=$(book_run c); row "contents on (4 000 headings)" "$con"
idx=$(book_run i); row "index on (50 000 terms, random order)" "$idx"
both=$(book_run ci); row "contents and index on" "$both"
t0=$(now_ns)
LC_ALL=C sort -s -k1,1 "$work/pairs.txt" | LC_ALL=C awk '
  $1 != term { if (term != "") print line; term = $1; line = $1; last = "" }
  $2 != last { line = line ", " $2; last = $2 }
  END { if (term != "") print line }' >"$work/awk_index.txt"
t1=$(now_ns)
awk_s=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }')
echo "awk and sort, term -> pages from the same 50 000 pairs: $awk_s s ($(wc -l <"$work/awk_index.txt") terms)"
echo "$off $idx $both $awk_s" | awk '{ printf "index extra time %.3f s = %.2f x awk and sort (target <= 5); pages/s with both on %.0f%% of both off (target >= 40%%)\n", $5 - $2, ($5 - $2) / ($10 > 0 ? $10 : 1e-9), 100 * ($7 / $8) / ($1 / $2) }'
make_book 4000 50000 alpha
row "both on, the 5 000 words in alphabetical order" "$(book_run ci)"
make_book 4000 100 random
row "both on, 100 terms" "$(book_run ci)"
make_book 10 50000 random
row "both on, 10 headings" "$(book_run ci)"

# Serial letters: a one-page letter with six placeholders for the 10 000 of
# 32 767 records whose surname matches "Ив*" (F2 by key script before each
# letter after the first), beside awk selecting the same records from the same
# data as text and writing the same letters; the two outputs compared.
echo
echo "Serial letters (seconds of the whole process; peak KB):"
letters="$build/bin/bench_print_letters"
for records in 1000 32767; do
  "$letters" make "$work" "$records"
  t0=$(now_ns)
  out=$(peak "$letters" print "$work" "$records")
  t1=$(now_ns)
  tarvel_s=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  printf '%s\n' '
    BEGIN { FS = "\t"; while ((getline l < letter) > 0) { sub(/\r$/, "", l); L[++n] = l } }
    $1 ~ /^Ив/ {
      for (i = 1; i <= n; i++) {
        s = L[i]
        gsub(/&ФАМ&/, $1, s); gsub(/&ГОРОД&/, $2, s); gsub(/&ИМЯ&/, $3, s)
        gsub(/&УЛИЦА&/, $4, s); gsub(/&ДОМ&/, $5, s); gsub(/&ИНДЕКС&/, $6, s)
        printf "%s\r\n", s
      }
      for (i = n; i < 70; i++) printf "\r\n"
      printf "-  1  -\r\n"
    }' | iconv -f UTF-8 -t CP866 >"$work/letters.awk"
  t0=$(now_ns)
  awk_mem=$(peak env LC_ALL=C sh -c 'awk -v letter="$1" -f "$2" "$3" >"$4"' sh "$work/LETTER.TXT" "$work/letters.awk" \
    "$work/ADR.txt" "$work/awk_letters.prn")
  t1=$(now_ns)
  awk_s=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  same=$(cmp -s "$work/OUT.PRN" "$work/awk_letters.prn" && echo "same bytes" || echo "OUTPUTS DIFFER")
  echo "$records records, $(echo "$out" | head -1 | cut -d' ' -f1) letters: tarvel $tarvel_s s, peak $(echo "$out" | tail -1) KB; awk $awk_s s, peak $awk_mem KB; ratio $(awk -v a="$tarvel_s" -v b="$awk_s" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1e-9) }') (target <= 3); $same"
done
