#!/bin/sh
# SPDX-License-Identifier: MIT
# Gathers a release into DIST from the builds `make release` made: the upstream source
# tarball pyrrhex-VERSION.tar.xz, the Debian source package (its .dsc, the orig tarball,
# the same bytes, and the debian.tar.xz), the Debian package and its debug symbols and the
# package cross-built for arm64 (DEB_DIR), the Windows zip and installer (WINDOWS_DIR), the
# site as a zip with index.html at its root (WEB_BUILD/site), the release's notes from the
# changelog's latest entry, and SHA256SUMS of every one of them.
# Usage: release.sh DIST DEB_DIR WINDOWS_DIR WEB_BUILD
set -eu
[ $# -eq 4 ] || { echo "usage: release.sh DIST DEB_DIR WINDOWS_DIR WEB_BUILD" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
changelog=$top/packaging/debian/changelog
# The program's version names the release; the Debian package's names its packages.
version=$("$top/scripts/version.sh")
debian_version=$("$top/scripts/version.sh" --debian)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -rf "$1"
mkdir -p "$1"
dist=$(cd "$1" && pwd)

cp "$2/pyrrhex_$version.orig.tar.xz" "$dist/pyrrhex-$version.tar.xz"
cp "$2/pyrrhex_$version.orig.tar.xz" "$2/pyrrhex_$debian_version.debian.tar.xz" \
    "$2/pyrrhex_$debian_version.dsc" "$dist/"
cp "$2/pyrrhex_${debian_version}_$arch.deb" "$2/pyrrhex-dbgsym_${debian_version}_$arch.deb" "$dist/"
cp "$2/pyrrhex_${debian_version}_arm64.deb" "$dist/"
cp "$3/Pyrrhex-$version-win64.zip" "$3/Pyrrhex-$version-win64-setup.exe" "$dist/"
"$top/scripts/reproducible-zip.sh" "$dist/Pyrrhex-$version-web.zip" "$4/site"

# The notes: the entry's text, under the version and its date.
{
    echo "Pyrrhex $version ($(LC_ALL=C date -u -d "@$(dpkg-parsechangelog -l "$changelog" -S Timestamp)" +'%-d %B %Y'))"
    echo
    dpkg-parsechangelog -l "$changelog" -S Changes | sed '1,3d; s/^  //'
} >"$dist/Pyrrhex-$version-notes.txt"

cd "$dist"
LC_ALL=C ls | grep -vx SHA256SUMS | xargs sha256sum >SHA256SUMS
echo "The release in $dist:"
LC_ALL=C ls -l | awk 'NR > 1 { printf "  %10d  %s\n", $5, $9 }'
