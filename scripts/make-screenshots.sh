#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots in docs/screenshots from the real programs on the demo
# installation (scripts/make-demo-prefix.sh) under a virtual X display:
#   scripts/make-screenshots.sh [OUTDIR]        (BUILD_DIR defaults to build/)
# The add-on site is served on loopback. pictures.png comes from
# tools/picturegen/regenerate.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build}")"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
mkdir -p "$out"
cmake --build "$build" --target velmora_screenshots typhra_screenshots >/dev/null

. "$root/scripts/screenshot-setup.sh"
shot_begin

# A Lotus package (a complete car and a wheel accessory) for the add and remove modes.
shot_lotus_package "$drive/packages/lotus49" \
  $'Lotus 49 (1967), the car that brought the Cosworth DFV to Grand Prix racing.\r\n'

# A second car set beside the game, for the Car Folders page.
for team in brabham brm coventry eagle ferrari lotus murasama; do
  mkdir -p "$drive/carsets/historic67/$team"
  printf 'team data %s\r\n' "$team" > "$drive/carsets/historic67/$team/$team.dat"
done

shot_serve_site
shot_settings 'C:\\carsets' 'C:\\carsets\\historic67'
shot_xvfb "$build/tools/screenshots/velmora_screenshots" "$out"

# Typhra on a demo gpl.exe of release 1.2.0.2 (the eight font fields in place).
game="$work/typhra"
mkdir -p "$game"
python3 - "$game/gpl.exe" <<'PY'
import sys
data = bytearray(b'\x90' * 1_507_328)
fields = [(1364149, b'optx10b'), (1364029, b'optx9b\0'), (1363993, b'optx9b\0'), (1363957, b'optx9b\0'),
          (1363921, b'optx9b\0'), (1363885, b'optx9b\0'), (1363849, b'optx9b\0'), (1363813, b'optx9b\0')]
for position, value in fields:
    data[position - 1:position - 1 + 7] = value
open(sys.argv[1], 'wb').write(data)
PY
shot_xvfb "$build/tools/screenshots/typhra_screenshots" "$game" "$out"
ls "$out"/*.png
