#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages velmora_<version>_<arch>.deb (both programs) and
# velmora-finder_<version>_<arch>.deb (the web view module) with CPack into
# $OUT_DIR (default: the repository's folder), then checks them with
# packaging/check-packages.sh: lintian without error or warning, no
# maintainer scripts, every binary hardened.
# The build is one of its own ($PACKAGE_BUILD_DIR, default build-package/),
# without tests or benchmarks, made as Debian builds packages: build type
# None and dpkg-buildflags' flags with every hardening option on (stack
# protector, _FORTIFY_SOURCE, format checks, -z relro, -z now; PIE is the
# compiler's default). Dependencies come from the binaries (dpkg-shlibdeps).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${PACKAGE_BUILD_DIR:-$root/build-package}"
out="${OUT_DIR:-$root}"

# From the source folder, so that -ffile-prefix-map maps it to ".".
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cd "$root"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
# Only what the packages hold (CPack installs, it does not build).
cmake --build "$build" --parallel "$(nproc)" --target velmora typhra velmora_webview velmora_package_docs
rm -f "$build"/packages/*.deb
(cd "$build" && cpack -G DEB -B "$build/packages" >/dev/null)
"$root/packaging/check-packages.sh" --hardening "$build"/packages/*.deb
mkdir -p "$out"
for deb in "$build"/packages/*.deb; do
  cp "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
