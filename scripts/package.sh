#!/usr/bin/env bash
# Builds the Debian package velmora_<version>_<arch>.deb with CPack into
# $OUT_DIR (default: the repository's folder). Its dependencies are computed
# from the binaries (dpkg-shlibdeps, from dpkg-dev). The build for the
# package is a Release build of its own, without tests or benchmarks.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${PACKAGE_BUILD_DIR:-$root/build-package}"
out="${OUT_DIR:-$root}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB -B "$build/packages" >/dev/null)
mkdir -p "$out"
for deb in "$build"/packages/velmora_*.deb; do
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
