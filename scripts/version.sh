#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the version of the changelog's latest entry: the program's (the upstream version,
# 1.0.0, which names the game, its tarball, the Windows folder and the site), or with
# --debian the Debian package's (1.0.0-1, the upstream version and the Debian revision).
# Usage: version.sh [--debian]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)
case "${1:-}" in
    --debian) echo "$version" ;;
    "") echo "$version" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' ;;
    *) echo "usage: version.sh [--debian]" >&2; exit 2 ;;
esac
