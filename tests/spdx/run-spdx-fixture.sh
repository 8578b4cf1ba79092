#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx-headers.sh on a small tree of its own: the check names the
# files without the licence line, the script adds the line in each file's
# comment form (after a "#!" line), a second run changes nothing, and the
# check then passes.
set -euo pipefail
script="$1/scripts/spdx-headers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/tests/fuzz/corpus/x" "$tree/build/gen"
printf '#pragma once\nint f();\n' >"$tree/src/f.h"
printf '#include "f.h"\nint f() { return 1; }\n' >"$tree/src/f.cpp"
printf '// SPDX-License-Identifier: MIT\n// kept as it is\n' >"$tree/src/other.cpp"
printf '#!/usr/bin/env bash\necho hello\n' >"$tree/run.sh"
chmod +x "$tree/run.sh"
printf 'add_executable(f src/f.cpp)\n' >"$tree/CMakeLists.txt"
printf '.TH F 1\n.SH NAME\nf \\- a program\n' >"$tree/f.1.in"
: >"$tree/empty.cmake"
printf 'no licence line\n' >"$tree/README.md"
printf 'int corpus;\n' >"$tree/tests/fuzz/corpus/x/seed.cpp"
printf 'int generated;\n' >"$tree/build/gen/moc.cpp"

fail() { echo "FAIL: $*"; exit 1; }

if out=$("$script" --check "$tree"); then fail "the check passed on files without the line"; fi
for f in src/f.h src/f.cpp run.sh CMakeLists.txt f.1.in empty.cmake; do
  grep -qx "$f: no SPDX-License-Identifier line" <<<"$out" || fail "the check did not name $f: $out"
done
for f in src/other.cpp README.md seed.cpp moc.cpp; do
  if grep -q "$f" <<<"$out"; then fail "the check named $f: $out"; fi
done

"$script" "$tree" >/dev/null
expect_first() { # file, line number, text
  [ "$(sed -n "$2p" "$tree/$1")" = "$3" ] || fail "$1 line $2: '$(sed -n "$2p" "$tree/$1")', not '$3'"
}
expect_first src/f.h 1 "// SPDX-License-Identifier: GPL-3.0-or-later"
expect_first src/f.h 2 "#pragma once"
expect_first src/f.cpp 1 "// SPDX-License-Identifier: GPL-3.0-or-later"
expect_first run.sh 1 "#!/usr/bin/env bash"
expect_first run.sh 2 "# SPDX-License-Identifier: GPL-3.0-or-later"
expect_first run.sh 3 "echo hello"
[ -x "$tree/run.sh" ] || fail "run.sh lost its executable bit"
expect_first CMakeLists.txt 1 "# SPDX-License-Identifier: GPL-3.0-or-later"
expect_first f.1.in 1 '.\" SPDX-License-Identifier: GPL-3.0-or-later'
expect_first empty.cmake 1 "# SPDX-License-Identifier: GPL-3.0-or-later"
expect_first src/other.cpp 1 "// SPDX-License-Identifier: MIT"
expect_first README.md 1 "no licence line"
expect_first tests/fuzz/corpus/x/seed.cpp 1 "int corpus;"

before=$(cd "$tree" && find . -type f -exec md5sum {} + | sort)
[ -z "$("$script" "$tree")" ] || fail "a second run changed files"
after=$(cd "$tree" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "a second run changed a file"
"$script" --check "$tree" >/dev/null || fail "the check fails after the script ran"
echo "spdx-headers.sh: check, insertion in each form, and a second run without change all as expected"
