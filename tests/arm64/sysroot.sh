#!/bin/bash
# SPDX-License-Identifier: MIT
# An arm64 Debian 12 sysroot in DIR for running an arm64 package under qemu-user
# (`qemu-aarch64-static -L DIR`): the package's dependencies (the first of each one's
# alternatives) unpacked by mmdebstrap's extract variant (kept by scripts/chroot-tarball.sh
# in CACHE_DIR), and the package unpacked over them. Nothing is installed on the machine.
# Usage: sysroot.sh ARM64_DEB CACHE_DIR DIR [PACKAGE,...]   (extra packages for the sysroot)
set -euo pipefail
deb=${1:?usage: sysroot.sh ARM64_DEB CACHE_DIR DIR [PACKAGE,...]}
here=$(cd "$(dirname "$0")" && pwd)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' |
    grep . | paste -sd,)
tarball=$("$here/../../scripts/chroot-tarball.sh" "$2" extract bookworm arm64 "$depends${4:+,$4}")
rm -rf "$3"
mkdir -p "$3"
tar -xf "$tarball" -C "$3"
dpkg-deb -x "$deb" "$3"
