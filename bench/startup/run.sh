#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Velmora's start to its main window shown, and its peak memory, against a bare
# Qt window of the same size started the same way, in the same run, under a
# virtual X display. Velmora runs on a demo installation (19-driver roster) in
# a temporary Wine-style prefix with fresh per-user settings; the add-on finder
# is not opened. hyperfine runs in ROUNDS rounds (the order of the two
# alternating) so that a change in machine load weighs on both.
#   bench/startup/run.sh            (BUILD_DIR defaults to build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"

if [ -z "${VELMORA_BENCH_UNDER_X:-}" ]; then
  cmake --build "$build" --target velmora_start_bench velmora_bare_window_bench velmora_bare_webengine_bench \
    velmora_bare_tabs_bench velmora_finder_bench >/dev/null
  export VELMORA_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/scripts/make-demo-prefix.sh" "$work/prefix" >/dev/null
mkdir -p "$work/home"
export WINEPREFIX="$work/prefix" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work/home"

velmora="$build/bench/startup/velmora_start_bench"
bare="$build/bench/startup/velmora_bare_window_bench"
# For reading the result: the bare window in a program linked to Qt WebEngine.
webengine="$build/bench/startup/velmora_bare_webengine_bench"
# For reading the result: the bare window showing only the four tab captions.
tabs="$build/bench/startup/velmora_bare_tabs_bench"
"$velmora" # first start: finds the roster and stores its place, as a user's first run does

a=(-n bare "$bare")
b=(-n velmora "$velmora")
c=(-n bare+webengine "$webengine")
d=(-n bare+tabs "$tabs")
rounds="${ROUNDS:-5}"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then order=("${a[@]}" "${b[@]}" "${c[@]}" "${d[@]}"); else order=("${d[@]}" "${c[@]}" "${b[@]}" "${a[@]}"); fi
  hyperfine -N --style basic --warmup 3 --runs "${RUNS:-20}" --export-csv "$work/round$round.csv" "${order[@]}" \
    | grep -E "^Benchmark|Time \(mean"
done

# Peak resident memory, the median of several starts of each.
peak() {
  for _ in $(seq 1 "${MEMORY_RUNS:-7}"); do "$1" --report-memory 2>&1 >/dev/null | awk '/^peak_rss_kb/ { print $2 }'; done \
    | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
mb=$(peak "$bare")
mv=$(peak "$velmora")
mw=$(peak "$webengine")
mt=$(peak "$tabs")

# Columns: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v mb="$mb" -v mv="$mv" -v mw="$mw" -v mt="$mt" 'FNR > 1 { mean[$1] += $2; cpu[$1] += $5 + $6; n[$1]++ }
  END {
    tb = mean["bare"] / n["bare"]; tv = mean["velmora"] / n["velmora"]
    cb = cpu["bare"] / n["bare"]; cv = cpu["velmora"] / n["velmora"]
    printf "start to main window shown: velmora %.1f ms, bare window %.1f ms, ratio %.2fx (goal <= 1.3x)\n", tv * 1000, tb * 1000, tv / tb
    printf "CPU time (user+system): velmora %.1f ms, bare window %.1f ms, ratio %.2fx\n", cv * 1000, cb * 1000, cv / cb
    printf "peak resident memory: velmora %.1f MB, bare window %.1f MB, ratio %.2fx (goal <= 1.5x)\n", mv / 1024, mb / 1024, mv / mb
    tw = mean["bare+webengine"] / n["bare+webengine"]
    printf "for reference, the bare window linked to Qt WebEngine: %.1f ms (%.2fx), %.1f MB (%.2fx)\n", tw * 1000, tw / tb, mw / 1024, mw / mb
    tt = mean["bare+tabs"] / n["bare+tabs"]
    printf "for reference, the bare window showing only the four tab captions: %.1f ms (%.2fx), %.1f MB (%.2fx); Velmora against it: %.2fx\n", tt * 1000, tt / tb, mt / 1024, mt / mb, tv / tt
  }' "$work"/round*.csv

# The add-on finder is present in the start above but never opened: that start
# must not have started the web engine. For contrast, the same start going on
# to open "Find Add-Ons" up to its first category page (served on loopback).
finder="$build/bench/finder/velmora_finder_bench"
# The web engine cannot sandbox itself as root; only then is the sandbox turned off.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
state=$("$finder" 2>&1 >/dev/null)
if ! grep -qx "helper_processes 0" <<<"$state" || ! grep -qx "web_views 0" <<<"$state"; then
  printf 'the web engine was started although the finder was not opened:\n%s\n' "$state" >&2
  exit 1
fi
hyperfine -N --style basic --warmup 3 --runs "${RUNS:-20}" --export-csv "$work/finder.csv" \
  -n finder-unopened "$finder" -n finder-opened "$finder --open" | grep -E "^Benchmark|Time \(mean"
finder_peak() { # key, then the program's arguments; median of several starts
  local key="$1"; shift
  for _ in $(seq 1 "${MEMORY_RUNS:-7}"); do "$finder" "$@" 2>&1 >/dev/null | awk -v k="$key" '$1 == k { print $2 }'; done \
    | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
fu=$(finder_peak peak_rss_kb)
fo=$(finder_peak peak_rss_kb --open)
fh=$(finder_peak helper_peak_rss_kb --open)
awk -F, -v fu="$fu" -v fo="$fo" -v fh="$fh" 'FNR > 1 { mean[$1] += $2; n[$1]++ }
  END {
    tu = mean["finder-unopened"] / n["finder-unopened"]; to = mean["finder-opened"] / n["finder-opened"]
    printf "finder program, finder unopened (with its loopback site and Qt Network): web engine not started; start %.1f ms, peak %.1f MB\n", tu * 1000, fu / 1024
    printf "add-on finder opened to its first page: %.1f ms (%.2fx), peak %.1f MB (%.2fx) + %.1f MB in the web engine helpers\n", to * 1000, to / tu, fo / 1024, fo / fu, fh / 1024
  }' "$work/finder.csv"
