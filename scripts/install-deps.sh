#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Pyrrhex needs, if any are missing, by group: with no
# argument what building, running and testing the game need (`make run`, `make test`);
# `deb` what building and checking the Debian package needs (`make deb`); `windows` what
# cross-building the Windows game and testing it under wine need (`make windows`). Uses
# sudo when not run as root.
# Usage: install-deps.sh [deb|windows]
set -eu

build="build-essential cmake pkg-config
libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libsndfile1-dev"
test="clang clang-format googletest libgtest-dev libbenchmark-dev
libx11-dev xvfb xauth xdotool imagemagick openmpt123 xmp sox libsdl2-dev
desktop-file-utils appstream mandoc valgrind libclang-rt-14-dev time"
# The package build needs the game's build, not its tests; it needs no fakeroot, as its
# control file says that no step of it needs root (Rules-Requires-Root: no).
deb="debhelper dpkg-dev lintian"
# The Windows game: mingw-w64 with posix threads, Debian's sources of its libraries
# (dpkg-dev unpacks them), zlib built for it, icotool for its icon, GoogleTest's source for
# its unit tests, and wine with Xvfb to run them.
windows="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev icoutils zip googletest
wine wine64 xvfb xauth xdotool imagemagick"

case "${1:-}" in
    "") packages="$build $test" ;;
    deb) packages="$build $deb" ;;
    windows) packages="$build $windows" ;;
    *) echo "usage: install-deps.sh [deb|windows]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
