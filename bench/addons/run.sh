#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Large packages and many files, each against its reference in the same run:
#  - the add page's preview of a package of 500 and of 5,000 items;
#  - Velmora's start with the remembered package folder holding a 3,000-item
#    package, against the start with no package folder remembered;
#  - install and removal of an accessory of 2,000 files of 4 KB against cp -r
#    of the same folder followed by sync of that file system, and rm of them.
# Velmora runs on a demo installation in a temporary Wine-style prefix under a
# virtual X display (as bench/startup/run.sh); the files are made under /tmp
# (WORK_DIR to choose another) and removed afterwards.
#   bench/addons/run.sh     (BUILD_DIR defaults to build/; ROUNDS, RUNS, FILES)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"

if [ -z "${VELMORA_BENCH_UNDER_X:-}" ]; then
  cmake --build "$build" --target addons_bench velmora_start_bench >/dev/null
  export VELMORA_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

bench="$build/bench/addons/addons_bench"
start="$build/bench/startup/velmora_start_bench"
work="$(mktemp -d "${WORK_DIR:-/tmp}/velmora-addons-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-demo-prefix.sh" "$work/prefix" >/dev/null
packages="$work/prefix/drive_c/packages"
"$bench" package "$packages/p500" 500 >/dev/null
"$bench" package "$packages/p5000" 5000 >/dev/null
"$bench" package "$packages/p3000" 3000 >/dev/null

# Two users: one with no package folder remembered, one with the 3,000-item package.
for who in plain package; do
  mkdir -p "$work/$who/run" && chmod 700 "$work/$who/run"
done
env_of() {
  echo WINEPREFIX="$work/prefix" HOME="$work/$1" XDG_CONFIG_HOME="$work/$1/.config" \
    XDG_DATA_HOME="$work/$1/.local/share" XDG_RUNTIME_DIR="$work/$1/run"
}
cd "$work"
for who in plain package; do
  env $(env_of $who) "$start" # first start: finds the roster and stores its place
done
conf="$work/package/.config/Zarvolab/Zarvolab.conf"
grep -q '^\[Velmora\]' "$conf" || printf '[Velmora]\n' >> "$conf"
sed -i 's/^\[Velmora\]$/[Velmora]\nCarManagerDirectory=C:\\\\packages\\\\p3000/' "$conf"

rounds="${ROUNDS:-3}"
a=(-n "no package folder" "env $(env_of plain) $start")
b=(-n "3000-item package" "env $(env_of package) $start")
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then order=("${a[@]}" "${b[@]}"); else order=("${b[@]}" "${a[@]}"); fi
  hyperfine -N --style basic --warmup 2 --runs "${RUNS:-10}" --export-csv "$work/start$round.csv" "${order[@]}" \
    | grep -E "^Benchmark|Time \(mean"
done
awk -F, 'FNR > 1 { gsub(/"/, "", $1); mean[$1] += $2; n[$1]++ }
  END {
    t0 = mean["no package folder"] / n["no package folder"]; t1 = mean["3000-item package"] / n["3000-item package"]
    printf "start to main window shown: with the 3,000-item package remembered %.1f ms, with none %.1f ms, ratio %.2fx (goal <= 1.2x)\n", t1 * 1000, t0 * 1000, t1 / t0
  }' "$work"/start*.csv

env $(env_of plain) "$bench" preview 'C:\packages\p500' 'C:\packages\p5000' "${PREVIEW_ROUNDS:-5}" 500 5000

"$bench" files "$work/files" "${FILES:-2000}" "${ROUNDS:-3}"
