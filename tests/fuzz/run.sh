#!/bin/sh
# Builds the fuzz targets with clang in their own build directory and runs each
# for the given seconds (default 60), starting from seeds taken from the tests'
# fixtures and from the corpus the earlier runs kept.
#   sh tests/fuzz/run.sh [SECONDS] [TARGET...]      (TARGET: fuzz_key_decode, ...)
# A run goes on after a finding; the inputs that crashed, hung, leaked or ran
# out of memory are left in BUILD/findings/TARGET/ with its log. Exit status 1 when
# any target found something. BUILD is $TARVEL_FUZZ_BUILD or /tmp/build-tarvel-fuzz.
# The targets work inside a sandbox directory: give a target run by hand
# absolute paths (BUILD/bin/fuzz_NAME -artifact_prefix=/abs/ /abs/corpus).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${TARVEL_FUZZ_BUILD:-/tmp/build-tarvel-fuzz}

mkdir -p "$build"
probe="$build/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe" -o "$build/probe" >/dev/null 2>&1; then
  echo "clang++ with libFuzzer is not installed: the fuzz targets are skipped" >&2
  exit 0
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -rf "$build/seeds"
mkdir -p "$build/seeds"
if command -v python3 >/dev/null 2>&1; then
  python3 "$here/seeds.py" "$build/seeds" >/dev/null
else
  echo "python3 is not installed: the targets start without the tests' seeds" >&2
fi

targets=${*:-$(cd "$build/bin" && ls fuzz_*)}
status=0
for t in $targets; do
  name=${t#fuzz_}
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$build/seeds/$name"
  echo "== $t: $seconds s"
  "$build/bin/$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
      -artifact_prefix="$findings/" "$corpus" "$build/seeds/$name" >"$findings/log" 2>&1 || true
  found=$(find "$findings" -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' | wc -l)
  runs=$(grep -oE '^#[0-9]+' "$findings/log" | tail -1 | tr -d '#' || true)
  echo "   ${runs:-0} inputs run, corpus $(ls "$corpus" | wc -l), findings $found"
  if [ "$found" -gt 0 ]; then
    echo "   see $findings/"
    status=1
  fi
done
exit $status
