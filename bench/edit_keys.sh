#!/bin/sh
# Builds and runs the TR-EDIT key benchmark in an optimised build.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-/tmp/tarvel-bench-build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j8 --target bench_edit_keys >/dev/null
"$build/bin/bench_edit_keys"
