#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as a client of a Wayland compositor of its own: weston's
# headless backend (no screen, no input device), on a socket and a runtime
# folder of its own, stopped when the command ends. The command gets
# WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, and no X display.
#   run-under-weston.sh [--scale N] COMMAND...
# Exits 77 (skipped) when weston is not installed (scripts/install-deps.sh
# installs it).
set -euo pipefail
scale=1
if [ "${1:-}" = "--scale" ]; then
  scale=$2
  shift 2
fi
if ! command -v weston >/dev/null; then
  echo "weston is missing, so nothing ran under Wayland (scripts/install-deps.sh installs it)"
  exit 77
fi
# Wayland wants a runtime folder that only its user can enter; the one of a
# root login in CI may be missing, so every run makes its own.
runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="velmora-test-$$"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime"
# The pixman renderer draws real pixels, so a screenshot shows the windows.
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 \
  --width=1280 --height=960 --scale="$scale" --no-config --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:"; cat "$runtime/weston.log"; exit 1
  fi
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston did not open its socket within 10 s:"; cat "$runtime/weston.log"; exit 1
fi
unset DISPLAY
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
"$@"
