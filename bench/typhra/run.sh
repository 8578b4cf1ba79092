#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Typhra's start to its window shown, against a bare Qt window started the same
# way, both under a virtual X display, on a synthetic gpl.exe of the real size.
# Runs hyperfine in ROUNDS rounds (the order of the two alternating) so that a
# change in machine load weighs on both; prints the ratio of the mean times.
#   bench/typhra/run.sh            (BUILD_DIR defaults to build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"

if [ -z "${TYPHRA_BENCH_UNDER_X:-}" ]; then
  cmake --build "$build" --target typhra_start_bench bare_window_bench typhra_make_gpl >/dev/null
  export TYPHRA_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/typhra/typhra_make_gpl" "$work/gpl.exe" 1202
cd "$work"

bare=(-n bare "$build/bench/typhra/bare_window_bench")
typhra=(-n typhra "$build/bench/typhra/typhra_start_bench")
rounds="${ROUNDS:-5}"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then order=("${bare[@]}" "${typhra[@]}"); else order=("${typhra[@]}" "${bare[@]}"); fi
  hyperfine -N --style basic --warmup 3 --runs "${RUNS:-20}" --export-csv "$work/round$round.csv" "${order[@]}" \
    | grep -E "^Benchmark|Time \(mean"
done

# Columns: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, 'FNR > 1 { mean[$1] += $2; cpu[$1] += $5 + $6; n[$1]++ }
  END {
    tb = mean["bare"] / n["bare"]; tt = mean["typhra"] / n["typhra"]
    cb = cpu["bare"] / n["bare"]; ct = cpu["typhra"] / n["typhra"]
    printf "start to window shown: typhra %.1f ms, bare window %.1f ms, ratio %.2fx\n", tt * 1000, tb * 1000, tt / tb
    printf "CPU time (user+system): typhra %.1f ms, bare window %.1f ms, ratio %.2fx\n", ct * 1000, cb * 1000, ct / cb
  }' "$work"/round*.csv
