#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the project's licence identifier at the top of every source file that
# lacks one, in the comment form of the file's kind; running it again changes
# nothing. A file counts as having one when any "SPDX-License-Identifier:"
# line is among its first five lines (so a file under another licence keeps
# its own).
#
# Usage: spdx-headers.sh [--check] [FOLDER]
#   FOLDER   the tree to go through (default: this repository); in a git tree
#            the files git knows, otherwise every file outside build folders
#   --check  change nothing: list the files without the line, exit status 1
#            when there is any
#
# Kinds: C and C++ (// ...), CMake, shell and Python (# ..., after a "#!"
# line), manual pages (.\" ...). Other files are left alone, and so are the
# fuzz corpora and the pictures.
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
licence="GPL-3.0-or-later"

comment_for() {
  case "$1" in
    *.c | *.cc | *.cpp | *.cxx | *.h | *.hh | *.hpp) echo "// SPDX-License-Identifier: $licence" ;;
    */CMakeLists.txt | CMakeLists.txt | *.cmake | *.sh | *.bash | *.py) echo "# SPDX-License-Identifier: $licence" ;;
    *.[1-8] | *.[1-8].in) echo ".\\\" SPDX-License-Identifier: $licence" ;;
    *) return 1 ;;
  esac
}

list_files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files
  else
    (cd "$root" && find . -type d \( -name .git -o -name 'build*' \) -prune -o -type f -print | sed 's|^\./||')
  fi
}

missing=0
while IFS= read -r file; do
  case "$file" in
    tests/fuzz/corpus/* | manager/resources/images/*) continue ;;
  esac
  line=$(comment_for "$file") || continue
  path="$root/$file"
  [ -f "$path" ] || continue
  if head -n 5 "$path" | grep -q "SPDX-License-Identifier:"; then
    continue
  fi
  missing=$((missing + 1))
  if [ "$check" -eq 1 ]; then
    echo "$file: no SPDX-License-Identifier line"
    continue
  fi
  if [ ! -s "$path" ]; then
    printf '%s\n' "$line" >"$path"
  elif head -n 1 "$path" | grep -q '^#!'; then
    # After the interpreter line, which must stay first.
    { head -n 1 "$path"; printf '%s\n' "$line"; tail -n +2 "$path"; } >"$path.spdx"
    cat "$path.spdx" >"$path" && rm "$path.spdx"
  else
    { printf '%s\n' "$line"; cat "$path"; } >"$path.spdx"
    cat "$path.spdx" >"$path" && rm "$path.spdx"
  fi
  echo "$file"
done < <(list_files)

if [ "$check" -eq 1 ] && [ "$missing" -gt 0 ]; then
  echo "$missing file(s) without the licence line; scripts/spdx-headers.sh adds it"
  exit 1
fi
exit 0
