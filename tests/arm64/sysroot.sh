#!/bin/bash
# SPDX-License-Identifier: MIT
# An arm64 Debian sysroot of RELEASE (default bookworm) in DIR for running an arm64 package
# under qemu-user (`qemu-aarch64-static -L DIR`): the package's dependencies (the first of each one's
# alternatives) unpacked by mmdebstrap's extract variant (kept by scripts/chroot-tarball.sh
# in CACHE_DIR), and the package unpacked over them. Nothing is installed on the machine.
# Usage: sysroot.sh ARM64_DEB CACHE_DIR DIR [RELEASE]
set -euo pipefail
deb=${1:?usage: sysroot.sh ARM64_DEB CACHE_DIR DIR [RELEASE]}
here=$(cd "$(dirname "$0")" && pwd)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' |
    grep . | paste -sd,)
tarball=$("$here/../../scripts/chroot-tarball.sh" "$2" extract "${4:-bookworm}" arm64 "$depends")
rm -rf "$3"
mkdir -p "$3"
tar -xf "$tarball" -C "$3"
dpkg-deb -x "$deb" "$3"
# Debian 13's packages keep everything under /usr, and the links of a merged /usr are made by
# maintainer scripts, which the extract variant never runs.
for d in bin sbin lib; do
    [ -e "$3/$d" ] || ln -s "usr/$d" "$3/$d"
done
