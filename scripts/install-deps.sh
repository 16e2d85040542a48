#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Pyrrhex needs, if any are missing, by group: with no
# argument what building, running and testing the game need (`make run`, `make test`);
# `deb` what building and checking the Debian package needs (`make deb`); `windows` what
# cross-building the Windows game and testing it under wine need (`make windows`); `web`
# what building, testing and measuring the site needs (`make web`, `make test-web`):
# emscripten, chromium, firefox-esr, WebKitGTK's WebDriver and MiniBrowser
# (webkit2gtk-driver), PulseAudio with its tools for the browsers' sound, and node from
# Debian (the test's node packages come from npm, into the site's build tree); `archive`
# what the archive's checks of the source package need (`make test-archive`, `make
# deb-arm64`); `arm64` what running the arm64 game under qemu needs (`make test-arm64`,
# `make bench-arm64`); `release` all of those but arm64 and what checking that a release rebuilds the same needs (`make release`,
# `make test-reproducible`). Uses sudo when not run as root.
# Usage: install-deps.sh [deb|windows|web|archive|arm64|release]
set -eu

build="build-essential cmake pkgconf
libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libsndfile1-dev"
test="clang clang-format googletest libgtest-dev libbenchmark-dev
libx11-dev xvfb xauth xdotool imagemagick openmpt123 xmp sox libsdl2-dev
desktop-file-utils appstream mandoc valgrind libclang-rt-dev time"
# The package build needs the game's build and what the headless part of the suite it runs
# needs (the control file's <!nocheck> build dependencies); it needs no fakeroot, as its
# control file says that no step of it needs root (Rules-Requires-Root: no). debootstrap
# makes the Debian 13 system that the package and the two commands are checked on.
deb="debhelper dpkg-dev lintian debootstrap googletest libgtest-dev openmpt123 xmp
desktop-file-utils appstream mandoc"
# The Windows game: mingw-w64 with posix threads, Debian's sources of its libraries
# (dpkg-dev unpacks them), zlib built for it, icotool for its icon, GoogleTest's source for
# its unit tests, wine with Xvfb to run them, and node for the measure of its music; NSIS for
# its installer, and lnkinfo to read the installer's shortcut in its test.
windows="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev icoutils zip googletest
wine wine64 xvfb xauth xdotool imagemagick nodejs nsis liblnk-utils"
web="emscripten chromium firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils nodejs"
# The archive's checks: fresh Debian systems from mmdebstrap, sbuild and autopkgtest in
# unshare mode (with uidmap's subordinate ids), lintian and piuparts.
archive="mmdebstrap sbuild autopkgtest piuparts lintian uidmap dpkg-dev"
# The arm64 game under qemu-user, beside the native one under Xvfb, and the cross compiler
# of the measuring shim preloaded into it.
arm64="mmdebstrap qemu-user-static g++-aarch64-linux-gnu xvfb xauth xdotool imagemagick"
# The release: diffoscope shows where two builds of it differ.
release="diffoscope-minimal"

case "${1:-}" in
    "") packages="$build $test" ;;
    deb) packages="$build $deb" ;;
    windows) packages="$build $windows" ;;
    web) packages="$build $web" ;;
    archive) packages="$build $archive" ;;
    arm64) packages="$build $arm64" ;;
    release) packages="$build $deb $windows $web $archive $release" ;;
    *) echo "usage: install-deps.sh [deb|windows|web|archive|arm64|release]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# A node of another origin (brought with its own npm) is kept; Debian's npm only where no
# npm is there at all.
if [ "${1:-}" = web ] && ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
# Another install running at the same time (a second build's) is waited for, not failed on.
lock="-o DPkg::Lock::Timeout=900"
$sudo apt-get $lock update
DEBIAN_FRONTEND=noninteractive $sudo apt-get $lock install -y --no-install-recommends $missing
