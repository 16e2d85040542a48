#!/bin/bash
# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence in one of its first three lines: the
# code, the build files, the scripts, the asset sources and the packaging. Lists every file
# that does not and fails when there is one.
set -u
root=${1:?usage: licence_check.sh SOURCE_ROOT}
cd "$root" || exit 2

missing=0
checked=0
while IFS= read -r -d '' f; do
    checked=$((checked + 1))
    if ! head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "no SPDX-License-Identifier line: $f"
        missing=$((missing + 1))
    fi
done < <(find src tools tests bench data packaging scripts web .ci \
              \( -path tests/fuzz/corpus -o -name debian \) -prune -o -type f \
              \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.sh' -o -name '*.txt' \
                 -o -name '*.cmake' -o -name '*.html' -o -name '*.mjs' -o -name '*.js' -o -name '*.css' \
                 -o -name '*.in' -o -name '*.desktop' -o -name '*.6' -o -name '*.dict' \
                 -o -name run \) -print0
          printf '%s\0' Makefile CMakeLists.txt)

echo "$checked files checked, $missing without the line"
[ "$checked" -gt 100 ] || { echo "too few files found under $root"; exit 1; }
[ "$missing" -eq 0 ]
