#!/bin/sh
# TR-EDIT's text store on generated CP866 texts of 1, 10 and 100 MB: open, to
# the end and back, save unchanged; beside `cp` (the floor) and vim doing the
# same (open, G, gg, write). Prints seconds and peak memory of each.
# Usage: bench/edit_roundtrip.sh [sizes in MB...]   (default: 1 10 100)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-/tmp/tarvel-bench-build}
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

printf '%-6s | %-18s | %-24s | %-18s\n' "size" "cp (s, peak KB)" "TR-EDIT (s, peak KB)" "vim (s, peak KB)"
for mb in $sizes; do
  f="$work/T$mb.TXT"
  "$bench" generate "$mb" "$f"
  cp "$f" "$work/E$mb.TXT"
  cp "$f" "$work/V$mb.TXT"
  c=$(measure cp "$f" "$work/C$mb.TXT")
  e=$(cd "$work" && measure "$bench" run "$work/E$mb.TXT")
  cmp -s "$f" "$work/E$mb.TXT" || { echo "TR-EDIT changed the text of $mb MB" >&2; exit 1; }
  v="skipped"
  if [ $have_vim = 1 ]; then
    v=$(measure vim -u NONE -N -n -i NONE -es -c 'normal! G' -c 'normal! gg' -c 'wq' "$work/V$mb.TXT")
  fi
  printf '%-6s | %-18s | %-24s | %-18s\n' "$mb MB" "$c" "$e" "$v"
  rm -f "$work"/?"$mb".TXT
done
