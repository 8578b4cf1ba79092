#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the main window's four pages under a virtual X display, on a
# demo installation (19-driver roster) with a Lotus add-on package, fresh
# per-user settings and the add-on pages served on loopback.
#   bench/startup/screenshots.sh [OUTDIR]      (BUILD_DIR defaults to build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
mkdir -p "$out"
cmake --build "$build" --target velmora_start_bench >/dev/null

. "$root/scripts/screenshot-setup.sh"
shot_begin

# A package for the team Lotus: a complete car with picture and description,
# and a wheel accessory.
pkg="$drive/packages/lotus49"
shot_lotus_package "$pkg" \
  $'Lotus 49 (1967), the car that brought the Cosworth DFV to Grand Prix racing. New shape and textures, with matching helmets for Clark, Spence and Rodriguez.\r\n'
convert -size 580x180 gradient:'#8fb8e0-#dce9f5' \
  -fill '#5a8f3c' -draw 'rectangle 0,120 580,180' \
  -fill '#6d6d6d' -draw 'polygon 0,150 580,132 580,168 0,180' \
  -fill '#1f5a2e' -draw 'polygon 150,128 200,112 265,108 300,92 330,92 345,108 420,112 452,128 430,140 170,140' \
  -fill '#f2d43a' -draw 'rectangle 300,110 312,126' \
  -fill '#202020' -draw 'circle 205,140 205,118' -draw 'circle 405,140 405,118' \
  -fill '#9a9a9a' -draw 'circle 205,140 205,130' -draw 'circle 405,140 405,130' \
  -fill '#203040' -pointsize 18 -draw "text 16,30 'Lotus 49  -  Zandvoort 1967'" \
  "$pkg/Complete Lotus/zarv.jpg"

# Clark already has a shape of his own in the Lotus folder.
printf 'shape\r\n' > "$prefix/drive_c/sierra/gpl/cars/cars67/lotus/Cla10a.3do"

shot_serve_site
shot_settings 'C:\\sierra' 'C:\\packages'
for page in 0 1 2 3; do
  shot_xvfb bash -c "
    cd '$home'
    '$build/bench/startup/velmora_start_bench' --page $page & pid=\$!
    sleep ${DELAY:-5}
    import -window root -crop 627x511+0+0 +repage '$out/main-page$page.png'
    kill \$pid" >/dev/null 2>&1 || true
done
ls "$out"/main-page*.png
