#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with Debian's own tools (dpkg-buildpackage, dh and its CMake
# build system) in a clean staging copy of the working tree, whose debian/ is
# packaging/debian, then checks it with lintian: an error or a warning fails. The package,
# its .buildinfo and .changes land in OUT_DIR, beside the staging copy OUT_DIR/pyrrhex-VERSION.
# Usage: build-deb.sh OUT_DIR [JOBS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

# The version is the changelog's latest entry's, as the game's build reads it.
version=$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)
# Every time stamp in the package is the commit's (dpkg-buildpackage would take the
# changelog's).
SOURCE_DATE_EPOCH=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH

# The staging copy: what git tracks or would add, as it is in the working tree (so the
# builds, the editor's files and the repository itself stay out); where there is no git,
# everything but the build directories and a repository.
stage=$out/pyrrhex-$version
rm -rf "$stage"
mkdir -p "$stage"
cd "$root"
case "$out/" in
    "$root"/*) inside=(":(exclude)${out#"$root"/}") ;; # an OUT_DIR in the tree stays out of it
    *) inside=() ;;
esac
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- . "${inside[@]}" |
        tar --null --ignore-failed-read -T - -cf - | tar -xf - -C "$stage"
else
    tar --exclude=./.git --exclude='./build*' --exclude="./${out#"$root"/}" -cf - . |
        tar -xf - -C "$stage"
fi
rm -rf "$stage/debian"
cp -a packaging/debian "$stage/debian"
# Each file the package takes from the tree as it is (the desktop entry, the copyright, ...)
# keeps its time in the package unless it is newer than SOURCE_DATE_EPOCH: every staged
# file gets that time, so that the same commit packs the same times from any checkout.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f "$out"/pyrrhex_"$version"_* "$out"/pyrrhex-dbgsym_"$version"_*
(cd "$stage" && dpkg-buildpackage --build=binary --no-sign --jobs="$jobs")
deb=$out/pyrrhex_${version}_$arch.deb
echo "lintian $deb:"
lintian --fail-on error,warning --display-info "$deb"
echo "built $deb"
