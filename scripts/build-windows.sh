#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows game, cross-built with mingw-w64: the libraries from Debian's sources, the
# game with the data tree and icons of the native build NATIVE, the zip
# OUT/Pyrrhex-<version>-win64.zip of the folder OUT/Pyrrhex-<version>-win64/ and the
# installer OUT/Pyrrhex-<version>-win64-setup.exe, both the same bytes wherever and whenever
# the same commit is built (no time stamp in a PE file, the zip's entries in a fixed order
# with the commit's time). The measuring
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

version=$("$top/scripts/version.sh")
SOURCE_DATE_EPOCH=$("$top/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH
"$top/packaging/windows/build-libraries.sh" "$out/deps" "$jobs"

cmake -S "$top" -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$top/packaging/windows/mingw-w64.cmake" \
    -DPYRRHEX_WINDOWS_PREFIX="$out/deps/prefix" -DPYRRHEX_NATIVE_BUILD="$native" \
    -DCMAKE_BUILD_TYPE=Release -DPYRRHEX_WERROR=ON -DPYRRHEX_BENCHMARKS=ON \
    -DPYRRHEX_WINDOWS_FOLDER="$out/Pyrrhex-$version-win64"
cmake --build "$out/game" -j"$jobs"

name="Pyrrhex-$version-win64"
rm -rf "$out/$name" "$out/$name.zip" "$out/$name-setup.exe"
cmake --install "$out/game" --prefix "$out/$name" >/dev/null
"$top/scripts/reproducible-zip.sh" "$out/$name.zip" "$out/$name" "$name"
echo "$out/$name.zip: $(wc -c <"$out/$name.zip") bytes"
"$top/packaging/windows/build-installer.sh" "$out/$name" "$version" "$out/game/src/pyrrhex.ico" \
    "$out/$name-setup.exe"
echo "$out/$name-setup.exe: $(wc -c <"$out/$name-setup.exe") bytes"
