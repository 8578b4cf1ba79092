#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Car-folder copy through the "Save" operation against cp -r of the same tree
# in the same run, rounds alternating their order; and a move on one drive of
# that tree against a tiny one. The ~300 MB car set is generated in a scratch
# folder under /tmp (WORK_DIR to choose another) and removed afterwards.
#   bench/carfolder/run.sh            (BUILD_DIR defaults to build/, ROUNDS to 5, MEGABYTES to 300)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target carfolder_bench >/dev/null

work="$(mktemp -d "${WORK_DIR:-/tmp}/velmora-carfolder-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$build/bench/carfolder/carfolder_bench" make "$work" "${MEGABYTES:-300}"
"$build/bench/carfolder/carfolder_bench" run "$work" "${ROUNDS:-5}"
