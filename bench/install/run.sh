#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing a complete car of 40 files and ~60 MB through "Add Files" against
# cp of the same files in the same run, rounds alternating their order. The
# package and the game are generated in a scratch folder under /tmp (WORK_DIR
# to choose another) and removed afterwards.
#   bench/install/run.sh        (BUILD_DIR defaults to build/, ROUNDS to 7, FILES to 40, MEGABYTES to 60)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target install_bench >/dev/null

work="$(mktemp -d "${WORK_DIR:-/tmp}/velmora-install-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$build/bench/install/install_bench" make "$work" "${FILES:-40}" "${MEGABYTES:-60}"
"$build/bench/install/install_bench" run "$work" "${ROUNDS:-7}"
