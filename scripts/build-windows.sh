#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows game, cross-built with mingw-w64: the libraries from Debian's sources, the
# game with the data tree and icons of the native build NATIVE, and the zip
# OUT/Pyrrhex-<version>-win64.zip of the folder OUT/Pyrrhex-<version>-win64/. The measuring
# programs (spray_timing.exe, wave_timing.exe) are built beside the game, not zipped, so that
# one that stops building fails the build.
# Usage: build-windows.sh NATIVE OUT JOBS
set -eu
[ $# -eq 3 ] || { echo "usage: build-windows.sh NATIVE OUT JOBS" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
jobs=$3
[ -f "$native/data/.generated" ] || { echo "build-windows.sh: no data tree in $native" >&2; exit 1; }

version=$(sed -n 's/^project(pyrrhex VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
"$top/packaging/windows/build-libraries.sh" "$out/deps" "$jobs"

cmake -S "$top" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$top/packaging/windows/mingw-w64.cmake" \
    -DPYRRHEX_WINDOWS_PREFIX="$out/deps/prefix" -DPYRRHEX_NATIVE_BUILD="$native" \
    -DCMAKE_BUILD_TYPE=Release -DPYRRHEX_WERROR=ON -DPYRRHEX_BENCHMARKS=ON \
    -DPYRRHEX_WINDOWS_FOLDER="$out/Pyrrhex-$version-win64"
cmake --build "$out/game" -j"$jobs"

name="Pyrrhex-$version-win64"
rm -rf "$out/$name" "$out/$name.zip"
cmake --install "$out/game" --prefix "$out/$name" >/dev/null
(cd "$out" && zip -q -9 -r "$name.zip" "$name")
echo "$out/$name.zip: $(wc -c <"$out/$name.zip") bytes"
