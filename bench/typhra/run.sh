#!/usr/bin/env bash
# Typhra's start to its window shown, against a bare Qt window started the same
# way, both under a virtual X display. Prints hyperfine's table and the ratio.
#   bench/typhra/run.sh            (BUILD_DIR defaults to build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"

if [ -z "${TYPHRA_BENCH_UNDER_X:-}" ]; then
  cmake --build "$build" --target typhra_start_bench bare_window_bench typhra_make_gpl >/dev/null
  export TYPHRA_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/typhra/typhra_make_gpl" "$work/gpl.exe" 1202
cd "$work"

hyperfine -N --warmup 5 --runs "${RUNS:-40}" --export-csv "$work/times.csv" \
  -n bare "$build/bench/typhra/bare_window_bench" \
  -n typhra "$build/bench/typhra/typhra_start_bench"

awk -F, 'NR > 1 { mean[$1] = $2 }
  END { printf "typhra / bare window: %.2fx (%.1f ms vs %.1f ms)\n",
        mean["typhra"] / mean["bare"], mean["typhra"] * 1000, mean["bare"] * 1000 }' "$work/times.csv"
