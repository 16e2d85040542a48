#!/bin/bash
# SPDX-License-Identifier: MIT
# Which SDL 1.2 apt brings with the package, shown by apt-get -s without touching the
# machine: against an empty dpkg status (a machine with nothing installed) the install
# brings sdl12-compat (libsdl1.2-compat-shim) and not the classic libsdl1.2debian.
# Usage: sdl_dependency_test.sh DEB_DIR
set -u
deb_dir=$(cd "${1:?usage: sdl_dependency_test.sh DEB_DIR}" && pwd)
work=$(mktemp -d /tmp/pyrrhex-deps-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
arch=$(dpkg --print-architecture)
debs=("$deb_dir"/pyrrhex_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no pyrrhex_*_$arch.deb in $deb_dir"
echo "Depends: $(dpkg-deb -f "${debs[0]}" Depends)"

# simulate STATUS: what apt-get would install and remove for the package, one line each.
simulate() {
    apt-get -s -q -o Dir::State::status="$1" -o Debug::NoLocking=1 install "${debs[0]}" \
        >"$work/apt.log" 2>&1 || fail "apt-get -s: $(cat "$work/apt.log")"
    grep -E '^(Inst|Remv) ' "$work/apt.log" | awk '{ print $1, $2 }'
}

: >"$work/empty"
simulate "$work/empty" >"$work/fresh.txt"
grep -qx 'Inst libsdl1.2-compat-shim' "$work/fresh.txt" ||
    fail "on a machine with nothing installed the package does not bring sdl12-compat:
$(cat "$work/fresh.txt")"
grep -qx 'Inst libsdl1.2debian' "$work/fresh.txt" &&
    fail "on a machine with nothing installed the package brings the classic SDL 1.2"
echo "nothing installed: apt brings libsdl1.2-compat-shim, not libsdl1.2debian"
