#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing need, from Debian's archive.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-webengine-dev libgl-dev libfontconfig-dev libarchive-dev
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  libarchive-tools libfuse3-dev fuse3
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  lintian devscripts man-db groff-base
  xvfb xauth fonts-dejavu-core fonts-liberation
  weston qt6-wayland
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
