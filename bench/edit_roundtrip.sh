#!/bin/sh
# TR-EDIT's text store on generated CP866 texts of 1, 10 and 100 MB: open, to
# the end and back, save unchanged; beside `cp` (the floor) and vim doing the
# same (open, G, gg, write). Prints seconds and peak memory of each: the
# median of RUNS runs (default 3), each started after a sync, so that none
# pays for the writeback of the one before.
# Usage: bench/edit_roundtrip.sh [sizes in MB...]   (default: 1 10 100)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-/tmp/tarvel-bench-build}
runs=${RUNS:-3}
sizes=${*:-1 10 100}

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j8 --target bench_edit_roundtrip >/dev/null
bench="$build/bin/bench_edit_roundtrip"

work=$(mktemp -d /tmp/tarvel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
have_vim=1
command -v vim >/dev/null 2>&1 || { have_vim=0; echo "vim is not installed: its column is skipped"; }

measure() {  # prints "seconds peak-KB" of a command
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/time"
}

median() {  # of the lines "seconds peak-KB" on standard input, by seconds
  sort -n | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}

printf '%-6s | %-18s | %-24s | %-18s\n' "size" "cp (s, peak KB)" "TR-EDIT (s, peak KB)" "vim (s, peak KB)"
for mb in $sizes; do
  f="$work/T$mb.TXT"
  "$bench" generate "$mb" "$f"
  : >"$work/c" && : >"$work/e" && : >"$work/v"
  i=0
  while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -f "$work/C$mb.TXT"
    cp "$f" "$work/E$mb.TXT"
    cp "$f" "$work/V$mb.TXT"
    sync
    measure cp "$f" "$work/C$mb.TXT" >>"$work/c"
    sync
    (cd "$work" && measure "$bench" run "$work/E$mb.TXT") >>"$work/e"
    cmp -s "$f" "$work/E$mb.TXT" || { echo "TR-EDIT changed the text of $mb MB" >&2; exit 1; }
    if [ $have_vim = 1 ]; then
      sync
      measure vim -u NONE -N -n -i NONE -es -c 'normal! G' -c 'normal! gg' -c 'wq' "$work/V$mb.TXT" >>"$work/v"
    fi
  done
  c=$(median <"$work/c")
  e=$(median <"$work/e")
  v="skipped"
  [ $have_vim = 1 ] && v=$(median <"$work/v")
  printf '%-6s | %-18s | %-24s | %-18s\n' "$mb MB" "$c" "$e" "$v"
  rm -f "$work"/?"$mb".TXT
done
