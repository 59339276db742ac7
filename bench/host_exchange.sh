#!/bin/sh
# `tarvel import` and `tarvel export` of a 100 MB Russian text beside iconv on
# the same file in the same run: seconds and peak memory of each.
# Usage: bench/host_exchange.sh [MB]   (builds a release copy of the command in build-bench/)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$src/build-bench}
mb=${1:-100}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target tarvel -j4 >/dev/null
tarvel=$build/bin/tarvel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/E" "$work/out"
export TARVEL_HOME="$work/home"
unset TARVEL_DRIVES

have() { command -v "$1" >/dev/null 2>&1; }
now_ns() { date +%s%N; }
# Seconds and peak kilobytes of one command (GNU time for the memory when it is there).
measure() {
  label=$1
  shift
  start=$(now_ns)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null
    mem=$(cat "$work/mem")
  else
    "$@" >/dev/null
    mem="?"
  fi
  end=$(now_ns)
  awk -v l="$label" -v ns=$((end - start)) -v kb="$mem" 'BEGIN { printf "%-34s %7.2f s %9s KB\n", l, ns / 1e9, kb }'
}

# Lines of Russian words with digits, "№" and tabs, to the size asked.
line='Приказ № 17	о порядке подготовки документов и писем для отдела кадров, 2024 год.'
yes "$line" | head -c $((mb * 1024 * 1024)) >"$work/text.txt"
echo >>"$work/text.txt"
echo "a text of $(du -m "$work/text.txt" | cut -f1) MB"

measure "tarvel import" "$tarvel" import "$work/text.txt"
if have iconv; then
  measure "iconv -f UTF-8 -t CP866" sh -c "iconv -f UTF-8 -t CP866 '$work/text.txt' >'$work/iconv.866'"
else
  echo "iconv is not installed: its lines are skipped"
fi
measure "tarvel export" "$tarvel" export TEXT.TXT --to "$work/out"
if have iconv; then
  measure "iconv -f CP866 -t UTF-8" sh -c "iconv -f CP866 -t UTF-8 '$work/home/E/TEXT.TXT' >'$work/iconv.utf8'"
fi
# Through the package and back, the text is the same.
cmp -s "$work/text.txt" "$work/out/TEXT.TXT" && echo "round trip: the same bytes" || echo "round trip: DIFFERENT"
