#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks built Debian packages as a packager would:
# - lintian reports no error and no warning (a tag kept on purpose is in an
#   override file, packaging/lintian/<package>, with its reason);
# - no package has maintainer scripts;
# - with --hardening, every ELF file they install carries the hardening of
#   Debian's build flags with every option on (hardening-check).
# Usage: check-packages.sh [--hardening] PACKAGE.deb...
# Exit status 77 (a skip for ctest) when lintian is missing.
set -euo pipefail
hardening=0
if [ "${1:-}" = "--hardening" ]; then
  hardening=1
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--hardening] PACKAGE.deb..." >&2
  exit 2
fi
if ! command -v lintian >/dev/null; then
  echo "lintian is missing, so the packages were not checked (scripts/install-deps.sh installs it)"
  exit 77
fi

status=0
echo "== lintian $*"
# Info tags are shown too, but only errors and warnings fail.
if ! lintian --display-info --fail-on error,warning "$@"; then
  echo "lintian: errors or warnings above"
  status=1
fi

echo "== maintainer scripts"
for deb in "$@"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' \
    | grep -E '^(preinst|postinst|prerm|postrm|config|triggers)$' || true)
  if [ -n "$scripts" ]; then
    echo "$(basename "$deb") has maintainer scripts: $scripts"
    status=1
  else
    echo "$(basename "$deb"): none"
  fi
done

if [ "$hardening" -eq 1 ]; then
  echo "== hardening-check"
  if ! command -v hardening-check >/dev/null; then
    echo "hardening-check (devscripts) is missing; scripts/install-deps.sh installs it"
    exit 1
  fi
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  for deb in "$@"; do
    dpkg-deb -x "$deb" "$tree"
  done
  mapfile -t elf < <(find "$tree" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' sh {} \; -print | sort)
  if [ ${#elf[@]} -eq 0 ]; then
    echo "no ELF file in the packages"
    exit 1
  fi
  # Control-flow protection is required where Debian's flags turn it on
  # (not yet in Debian 12's dpkg-buildflags).
  options=()
  case "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)" in
    *-fcf-protection*) ;;
    *) options+=(--nocfprotection) ;;
  esac
  # Fortify Source shows only where the compiler could not prove a call safe:
  # a binary whose every call was proven safe reports "only unprotected
  # functions found" (hardening-check's documented false negative), so that
  # item is required of one binary at least, every other item of each.
  report=$(cd "$tree" && hardening-check "${elf[@]#"$tree"/}" 2>&1 || true)
  echo "$report"
  if ! (cd "$tree" && hardening-check --quiet --nofortify "${options[@]}" "${elf[@]#"$tree"/}"); then
    echo "hardening-check: a binary lacks hardening"
    status=1
  fi
  if ! grep -q "Fortify Source functions: yes" <<<"$report"; then
    echo "hardening-check: no binary has fortified functions"
    status=1
  fi
fi
exit "$status"
