#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for a while: scripts/fuzz.sh [seconds per target, default 60]
# Builds first (the targets are part of the normal build). Inputs found along
# the way are kept in build/fuzz/corpus/<target> for the next run; an input
# that breaks a property is kept in build/fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
mkdir -p "$build/fuzz/crashes"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  corpus="$build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  set +e
  "$build/fuzz/fuzz_$target" -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/crashes/$target-" "$corpus" "$seeds" 2>&1 \
    | grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|property broken)|ERROR|SUMMARY"
  rc=${PIPESTATUS[0]}
  set -e
  [ "$rc" -eq 0 ] || status=1
done
exit $status
