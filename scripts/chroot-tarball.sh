#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the path of a fresh Debian system as a tarball, made by mmdebstrap from the archive
# of this machine's own apt sources into CACHE_DIR and kept there for a week: a chroot for
# sbuild and autopkgtest (variant buildd), a base for piuparts (minbase), or another
# architecture's sysroot (extract, with the packages named). A tarball older than a week is
# made again, so that the checks see the archive as it is now; two runs at once each write
# their own and the last one stays.
# Usage: chroot-tarball.sh CACHE_DIR VARIANT RELEASE [ARCH [PACKAGE,...]]
set -eu
[ $# -ge 3 ] || { echo "usage: chroot-tarball.sh CACHE_DIR VARIANT RELEASE [ARCH [PACKAGE,...]]" >&2; exit 2; }
mkdir -p "$1"
cache=$(cd "$1" && pwd)
variant=$2
release=$3
arch=${4:-$(dpkg --print-architecture)}
include=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

name=$release-$arch-$variant
# The packages asked for are part of the name, so that another list makes another tarball.
[ -z "$include" ] || name=$name-$(printf '%s' "$include" | sha256sum | cut -c1-12)
# A base for piuparts is gzipped, the only compression piuparts unpacks.
tarball=$cache/$name.tar
[ "$variant" != minbase ] || tarball=$tarball.gz
if [ -s "$tarball" ] && [ -z "$(find "$tarball" -mmin +10080)" ]; then
    echo "$tarball"
    exit 0
fi
archive=$("$here/debian-archive.sh")
[ -n "$archive" ] || { echo "no Debian archive with main in /etc/apt/sources.list*" >&2; exit 1; }
partial=$cache/$name.$$.partial${tarball#"$cache/$name"}
trap 'rm -f "$partial"' EXIT
set -- --variant="$variant" --architectures="$arch" --format=tar
[ -z "$include" ] || set -- "$@" --include="$include"
if ! mmdebstrap --quiet "$@" "$release" "$partial" "$archive" >"$cache/$name.log" 2>&1; then
    tail -n 30 "$cache/$name.log" >&2
    echo "mmdebstrap $name failed" >&2
    exit 1
fi
chmod 644 "$partial"
mv -f "$partial" "$tarball"
echo "$tarball"
