#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from an existing build tree with CPack, into a
# temporary folder, and checks them (packaging/check-packages.sh).
# Usage: run-package-test.sh SOURCE-DIR BUILD-DIR [--hardening]
set -euo pipefail
source_dir=$1
build=$2
shift 2
if ! command -v lintian >/dev/null; then
  echo "lintian is missing, so the packages were not built nor checked (scripts/install-deps.sh installs it)"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
"$source_dir/packaging/check-packages.sh" "$@" "$out"/*.deb
