#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every picture of Velmora under manager/resources/images and the
# contact sheet docs/screenshots/pictures.png, and the program icon at the
# sizes of the desktop icon theme (packaging/icons/hicolor).
#
# Needed only to remake the pictures, not to build the program:
#   Debian: apt-get install librsvg2-bin npm cmake ninja-build g++ qt6-base-dev fonts-dejavu-core
#   npm:    flag-icons (MIT), fetched by this script into a temporary folder
#
# The flags come from flag-icons' 4:3 SVGs, rendered with rsvg-convert. Flags
# made of stripes or bands are stretched to 53 x 34; flags with a round or
# square emblem on a plain field keep their proportions and are widened by
# continuing their field (picturegen flag). Everything else is drawn by our
# own generator, picturegen in this folder (Qt's QPainter).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
images="$root/manager/resources/images"
flag_icons_version="7.6.0"

for tool in rsvg-convert npm cmake; do
  command -v "$tool" >/dev/null || { echo "regenerate.sh: $tool is missing (see the top of this script)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" >/dev/null
gen="$work/build/picturegen"

"$gen" draw "$images"
"$gen" icons "$root/packaging/icons/hicolor"

npm install --prefix "$work/npm" --no-audit --no-fund --silent "flag-icons@$flag_icons_version"
svg="$work/npm/node_modules/flag-icons/flags/4x3"

# Bitmap 112 + index, in the order of the nationality table:
# ISO code and how to fit it (stretch, or keep proportions and widen).
flags=(
  ar:keep au:stretch at:stretch be:stretch br:keep ca:keep cl:stretch co:stretch
  dk:stretch fi:stretch fr:stretch de:stretch gb:stretch ie:stretch it:stretch
  jp:keep mx:stretch mc:stretch ma:keep nl:stretch nz:stretch pt:stretch za:stretch
  es:stretch se:stretch ch:keep us:stretch uy:stretch ve:stretch
)
[ ${#flags[@]} -eq 29 ] || { echo "regenerate.sh: expected 29 flags" >&2; exit 1; }

mkdir -p "$images/flags" "$work/flags"
for i in "${!flags[@]}"; do
  code="${flags[$i]%%:*}"
  fit="${flags[$i]##*:}"
  id=$((112 + i))
  width=53
  [ "$fit" = keep ] && width=45   # 4:3 at 34 pixels high
  rsvg-convert -w "$width" -h 34 "$svg/$code.svg" -o "$work/flags/$id.png"
  "$gen" flag "$work/flags/$id.png" "$images/flags/bmp$id.png"
  # Twice the size from the same drawing, for screens of twice the density.
  rsvg-convert -w $((2 * width)) -h 68 "$svg/$code.svg" -o "$work/flags/$id@2x.png"
  "$gen" flag2x "$work/flags/$id@2x.png" "$images/flags/bmp$id@2x.png"
done
cp "$work/npm/node_modules/flag-icons/LICENSE" "$images/flags/LICENSE"

mkdir -p "$root/docs/screenshots"
"$gen" sheet "$images" "$root/docs/screenshots/pictures.png"
echo "Pictures regenerated in $images; contact sheet in docs/screenshots/pictures.png"
