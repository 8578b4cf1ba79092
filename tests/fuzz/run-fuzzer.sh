#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-fuzzer.sh FUZZER SEED_CORPUS [libFuzzer options...]
# Replays the seed corpus and goes on fuzzing as the options say. New inputs
# go to a scratch corpus, so the seed corpus in the repository stays as it is;
# a failing input is kept in the current folder as crash-*.
set -euo pipefail
fuzzer="$1"
seeds="$2"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Qt seeds its hashes at random; a fixed seed keeps a run with -seed repeatable.
export QT_HASH_SEED="${QT_HASH_SEED:-0}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$fuzzer" -max_len=4096 -print_final_stats=1 "$@" "$scratch" "$seeds"
