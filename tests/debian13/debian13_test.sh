#!/bin/bash
# SPDX-License-Identifier: MIT
# The two commands on a fresh Debian 13 (trixie), as root: a minimal system made with
# debootstrap from the Debian archive this machine's own apt sources name, a fresh clone of
# HEAD in it, and there the README's `make test`; then the package built there (`make
# deb`, without running the suite a second time: DEB_BUILD_OPTIONS=nocheck; the package
# build's own run of it in Debian 13 is sbuild's, in `make test-archive`), installed with
# apt-get and started from /, and the same for the package this machine built. Everything
# bound into the system is bound in a mount namespace of this script's own and unmounted
# on the way out, and the system removed, failed or not.
# Usage: debian13_test.sh WORK_DIR DEB_DIR [JOBS]
#   WORK_DIR/root is the system; WORK_DIR/cache keeps the downloaded packages between runs
#   (only for speed: a run without it downloads them again). DEB_DIR holds this machine's
#   pyrrhex_*.deb (`make deb`).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" = 0 ] || { echo "FAIL: debootstrap and chroot need root"; exit 1; }
# The mounts below are private to the namespace: none reaches the machine's own tree, and
# none outlives the script, even killed.
if [ -z "${PYRRHEX_DEBIAN13_NAMESPACE:-}" ]; then
    PYRRHEX_DEBIAN13_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
mkdir -p "${1:?usage: debian13_test.sh WORK_DIR DEB_DIR [JOBS]}"
work=$(cd "$1" && pwd -P)
deb_dir=$(cd "${2:?usage: debian13_test.sh WORK_DIR DEB_DIR [JOBS]}" && pwd)
jobs=${3:-$(nproc)}
root=$work/root
cache=$work/cache
fail() {
    echo "FAIL: $*"
    exit 1
}

arch=$(dpkg --print-architecture)
host_debs=("$deb_dir"/pyrrhex_*_"$arch".deb)
[ "${#host_debs[@]}" = 1 ] && [ -f "${host_debs[0]}" ] || fail "not one pyrrhex_*_$arch.deb in $deb_dir"

# The Debian archive of this machine's own apt sources.
archive=$("$here/../../scripts/debian-archive.sh")
[ -n "$archive" ] || fail "no Debian archive with main in /etc/apt/sources.list*"

mounted=()
cleanup() {
    set +e
    # Whatever still runs in the system was started here (a test's Xvfb, a game).
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    mounted=()
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
bind() {
    mount "$@"
    mounted+=("${!#}")
}

# A system of a run that was stopped before it could remove it goes first.
[ -e "$root" ] && rm -rf --one-file-system "$root"
mkdir -p "$root" "$cache/debootstrap" "$cache/apt/partial"
start=$SECONDS
debootstrap --variant=minbase --include=git,make --cache-dir="$cache/debootstrap" \
    trixie "$root" "$archive" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap trixie: $(tail -n 20 "$work/debootstrap.log")"
. "$root/etc/os-release"
echo "debootstrap: $PRETTY_NAME in $((SECONDS - start)) s"

bind --bind /proc "$root/proc"
bind --bind /sys "$root/sys"
bind --bind /dev "$root/dev"
bind --bind /dev/pts "$root/dev/pts"
bind -t tmpfs shm "$root/dev/shm"
bind -t tmpfs tmp "$root/tmp"
bind --bind "$cache/apt" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A fresh clone of HEAD, and the packages to install, where root's shell starts.
git -C "$here" bundle create "$root/root/head.bundle" HEAD 2>/dev/null ||
    fail "git bundle of HEAD"
cp "${host_debs[0]}" "$root/root/"
host_deb=/root/$(basename "${host_debs[0]}")
# in_system COMMAND: runs the shell command in the system, as a new user's login shell
# would, with nothing of this machine's environment.
in_system() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}
in_system 'cd /root && git -c init.defaultBranch=main -c advice.detachedHead=false clone -q head.bundle pyrrhex &&
    git -C pyrrhex log -1 --format="clone of %h: %s"' ||
    fail "git clone in the system"

step() {
    local name=$1 started=$SECONDS
    shift
    in_system "$*" >"$work/$name.log" 2>&1 || fail "$name in Debian 13: $(tail -n 40 "$work/$name.log")"
    echo "$name: $((SECONDS - started)) s"
}
step "make-test" "cd /root/pyrrhex && make test JOBS=$jobs"
grep -E 'tests passed|Total Test time' "$work/make-test.log"
step "make-deb" "cd /root/pyrrhex && DEB_BUILD_OPTIONS=nocheck make deb JOBS=$jobs"
step "debian13-package" "/root/pyrrhex/tests/debian13/installed_start.sh /root/pyrrhex/build-deb/pyrrhex_*_$arch.deb"
tail -n 1 "$work/debian13-package.log"
step "debian12-package" "/root/pyrrhex/tests/debian13/installed_start.sh $host_deb"
tail -n 1 "$work/debian12-package.log"
echo "Debian 13: the two commands' make test, the package built, installed and started, and" \
    "Debian 12's package installed and started: ok in $((SECONDS - start)) s"
