#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test through ctest.
# Arguments go to ctest (-L <label>, -R <name>, ...). PRESET=<name> builds and
# tests with a preset of CMakePresets.json instead (PRESET=asan: the suite
# under the sanitizers, in build-asan/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
# The web engine cannot sandbox itself as root; only then is the sandbox turned off.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -n "${PRESET:-}" ]; then
  cd "$root"
  cmake --preset "$PRESET" >/dev/null
  cmake --build --preset "$PRESET" --parallel "$(nproc)"
  exec ctest --preset "$PRESET" "$@"
fi
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
cd "$build"
ctest --output-on-failure --timeout 300 "$@"
