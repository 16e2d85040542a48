#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing Pyrrhex need, if any
# are missing. Uses sudo when not run as root.
set -eu

packages="build-essential cmake pkg-config clang clang-format
libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libsndfile1-dev
googletest libgtest-dev libbenchmark-dev
libx11-dev xvfb xauth xdotool imagemagick openmpt123 xmp sox libsdl2-dev
desktop-file-utils appstream mandoc valgrind libclang-rt-14-dev time"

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
