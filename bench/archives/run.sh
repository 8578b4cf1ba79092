#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The archive benchmarks: hostile archives (peak memory of the process that
# unpacks, time to the refusal), the window's answers while 100,000 files
# unpack, and a 50 MB package against `bsdtar -xf` + `sync` (libarchive-tools).
#   bench/archives/run.sh            (BUILD_DIR defaults to build/, ROUNDS to 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target archives_bench >/dev/null

work="$(mktemp -d "${WORK_DIR:-/tmp}/velmora-archives-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$build/bench/archives/archives_bench" hostile "$work"
"$build/bench/archives/archives_bench" window "$work"
"$build/bench/archives/archives_bench" speed "$work" "${ROUNDS:-5}"
