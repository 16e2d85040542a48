#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from the source package as the archive builds them: the .dsc
# that scripts/build-source.sh wrote into OUT_DIR (`make source`), unpacked by dpkg-source into OUT_DIR/pyrrhex-VERSION, then
# dpkg-buildpackage --build=binary there (dh and its CMake build system, the headless part
# of the suite run by the build). Debian's build flags with -Werror added: a warning of the
# compiler fails the build. lintian --pedantic then checks the .dsc and the .debs: an error
# or a warning fails. The packages, the .buildinfo and the .changes land in OUT_DIR. A
# second run for the same .dsc, with the same options and the same tools installed, keeps
# the packages the first one built (OUT_DIR/.pyrrhex-deb.stamp holds what they were built
# from; remove it to build again).
# Usage: build-deb.sh OUT_DIR [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

version=$("$root/scripts/version.sh")
debian_version=$("$root/scripts/version.sh" --debian)
# Every time stamp in the package is the commit's (dpkg-buildpackage would take the
# changelog's).
SOURCE_DATE_EPOCH=$("$root/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH

dsc=$out/pyrrhex_$debian_version.dsc
[ -f "$dsc" ] || { echo "build-deb.sh: no $dsc: make the source package first (make source)" >&2; exit 1; }

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
debs=("$out/pyrrhex_${debian_version}_$arch.deb" "$out/pyrrhex-dbgsym_${debian_version}_$arch.deb")
. "$root/scripts/build-stamp.sh"
stamp=$out/.pyrrhex-deb.stamp
key=$(stamp_key "$dsc" "arch $arch" "DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}" \
    "DEB_BUILD_PROFILES=${DEB_BUILD_PROFILES:-}" "$(stamp_tools "$dsc")")
if stamp_current "$stamp" "$key" "${debs[@]}"; then
    echo "up to date: ${debs[*]}, built from this ${dsc##*/} with these tools"
    exit 0
fi

stage=$out/pyrrhex-$version
rm -rf "$stage"
dpkg-source --extract "$dsc" "$stage"
# Each file the package takes from the tree as it is (the desktop entry, the copyright, ...)
# keeps its time in the package unless it is newer than SOURCE_DATE_EPOCH: every unpacked
# file gets that time, so that the same commit packs the same times from any checkout.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$stamp" "$out"/pyrrhex_*_"$arch".* "$out"/pyrrhex-dbgsym_*_"$arch".deb
(cd "$stage" && DEB_CFLAGS_APPEND=-Werror DEB_CXXFLAGS_APPEND=-Werror \
    dpkg-buildpackage --build=binary --no-sign --jobs="$jobs")
echo "lintian --pedantic ${dsc##*/} ${debs[*]##*/}:"
lintian --pedantic --fail-on error,warning --display-info "$dsc" "${debs[@]}"
stamp_write "$stamp" "$key"
echo "built ${debs[*]}"
