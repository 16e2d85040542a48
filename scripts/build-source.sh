#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian source package, format 3.0 (quilt), made by dpkg-source in OUT_DIR: the orig
# tarball pyrrhex_VERSION.orig.tar.xz (the upstream tarball of scripts/source-tarball.sh,
# byte for byte), pyrrhex_VERSION-R.debian.tar.xz (packaging/debian as debian/) and
# pyrrhex_VERSION-R.dsc. The same commit gives the same three files anywhere: every time in
# them is the commit's, every mode normalised.
# Usage: build-source.sh OUT_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: build-source.sh OUT_DIR" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$("$top/scripts/version.sh")
debian_version=$("$top/scripts/version.sh" --debian)
SOURCE_DATE_EPOCH=$("$top/scripts/source-date-epoch.sh")
export SOURCE_DATE_EPOCH

orig=pyrrhex_$version.orig.tar.xz
rm -f "$out/$orig" "$out/pyrrhex_$debian_version.debian.tar.xz" "$out/pyrrhex_$debian_version.dsc"
"$top/scripts/source-tarball.sh" "$out/$orig"

# dpkg-source builds from the upstream tree unpacked beside the orig tarball, with debian/
# added: a place of its own, so that nothing else in OUT_DIR meets it.
work=$(mktemp -d "$out/.source.XXXXXX")
trap 'rm -rf "$work"' EXIT
ln "$out/$orig" "$work/$orig" 2>/dev/null || cp "$out/$orig" "$work/$orig"
tar -xJpf "$work/$orig" -C "$work"
stage=$work/pyrrhex-$version
cp -r "$top/packaging/debian" "$stage/debian"
find "$stage/debian" -type d -exec chmod 755 {} +
find "$stage/debian" -type f -exec chmod 644 {} +
chmod 755 "$stage/debian/rules"
find "$stage/debian" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work" && dpkg-source --build "pyrrhex-$version")
mv "$work/pyrrhex_$debian_version.debian.tar.xz" "$work/pyrrhex_$debian_version.dsc" "$out/"
echo "the source package in $out:"
for f in "$orig" "pyrrhex_$debian_version.debian.tar.xz" "pyrrhex_$debian_version.dsc"; do
    echo "  $(wc -c <"$out/$f") bytes  $f"
done
